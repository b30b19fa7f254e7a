// The four board sounds, played asynchronously from the WAV files next to
// the program (sounds/chess_move.wav, ...), only while sound is on.
#pragma once

#include <QObject>
#include <QString>
#include <map>

class QSoundEffect;

namespace tamsel {

class SoundPlayer : public QObject {
    Q_OBJECT

public:
    // `folder` holds the WAV files; by default the program's own sounds/.
    explicit SoundPlayer(const QString& folder = QString(), QObject* parent = nullptr);

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // "chess_move", "chess_eat", "JiangJun" or "chess_end" (any case).
    // Returns whether a sound was started: false while sound is off or for
    // a name without a sound. Never waits for the sound.
    bool play(const QString& name);

    // The WAV file of a sound name, empty for an unknown name.
    QString fileOf(const QString& name) const;

    static QString defaultFolder();

signals:
    void played(const QString& name);

private:
    QString folder_;
    bool enabled_ = true;
    std::map<QString, QSoundEffect*> effects_;
};

}  // namespace tamsel
