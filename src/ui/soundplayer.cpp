#include "ui/soundplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "game/files/datafiles.h"

namespace tamsel {

namespace {

const char* const kSoundNames[] = {"chess_move", "chess_eat", "jiangjun", "chess_end"};

}  // namespace

QString SoundPlayer::defaultFolder() {
    return dataFilePath(QStringLiteral("sounds"));
}

SoundPlayer::SoundPlayer(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder.isEmpty() ? defaultFolder() : folder) {
    // Loaded once up front so the first move does not wait for a file.
    // The volume stays at its default: on Qt 6.4 any setVolume below 1.0
    // silences the effect, so loudness is set in the samples themselves.
    for (const char* name : kSoundNames) {
        const QString file = fileOf(QString::fromLatin1(name));
        if (!QFileInfo::exists(file)) continue;
        auto* effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(file));
        effects_[QString::fromLatin1(name)] = effect;
    }
}

QString SoundPlayer::fileOf(const QString& name) const {
    const QString key = name.toLower();
    for (const char* known : kSoundNames)
        if (key == QLatin1String(known))
            return QDir(folder_).filePath(key + QStringLiteral(".wav"));
    return {};
}

bool SoundPlayer::play(const QString& name) {
    if (!enabled_) return false;
    const auto it = effects_.find(name.toLower());
    if (it == effects_.end()) return false;
    it->second->play();
    emit played(it->first);
    return true;
}

}  // namespace tamsel
