// The sounds next to the program and the player that plays them.
#include "ui/soundplayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cmath>

namespace tamsel {
namespace {

// The four names the player knows; the mixed case of JiangJun matters, since fileOf lower-cases it
// for the file name and played reports the lower-cased name.
const char* const kNames[] = {"chess_move", "chess_eat", "JiangJun", "chess_end"};

// fileOf maps each known name to sounds/<lower-cased name>.wav beside the program, and the file
// must exist there; an unknown name gives an empty path.
TEST(SoundPlayer, FindsTheFourSoundsNextToTheProgram) {
    SoundPlayer player;
    for (const char* name : kNames) {
        const QString file = player.fileOf(QString::fromLatin1(name));
        EXPECT_TRUE(file.endsWith(QStringLiteral("sounds/") + QString::fromLatin1(name).toLower() +
                                  QStringLiteral(".wav")))
            << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_TRUE(player.fileOf(QStringLiteral("fanfare")).isEmpty());
}

// play returns true only for a known name while sound is on, and played fires only on those
// successes, so the list ends with two names, the second lower-cased.
TEST(SoundPlayer, PlaysOnlyWhileSoundIsOn) {
    SoundPlayer player;
    QStringList played;
    QObject::connect(&player, &SoundPlayer::played, [&](const QString& n) { played << n; });
    EXPECT_TRUE(player.enabled());
    EXPECT_TRUE(player.play(QStringLiteral("chess_move")));
    EXPECT_TRUE(player.play(QStringLiteral("JiangJun")));
    EXPECT_FALSE(player.play(QStringLiteral("fanfare")));
    player.setEnabled(false);
    for (const char* name : kNames) EXPECT_FALSE(player.play(QString::fromLatin1(name)));
    EXPECT_EQ(played, (QStringList{QStringLiteral("chess_move"), QStringLiteral("jiangjun")}));
}

// A folder that holds no sounds makes play fail even for a known name.
TEST(SoundPlayer, AFolderWithoutSoundsPlaysNothing) {
    SoundPlayer player(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(player.play(QStringLiteral("chess_eat")));
}

// 16-bit mono PCM, short percussive move sounds, peaks loud but unclipped
// (the player never lowers the volume), and silence at the end.
TEST(SoundFiles, AreLoudPcmThatEndsInSilence) {
    // maxSeconds bounds each file's length, computed as samples divided by the sample rate.
    struct Expect {
        const char* name;
        double maxSeconds;
    };
    const Expect expects[] = {
        {"chess_move", 0.2}, {"chess_eat", 0.3}, {"JiangJun", 1.2}, {"chess_end", 1.8}};
    SoundPlayer player;
    for (const Expect& e : expects) {
        QFile file(player.fileOf(QString::fromLatin1(e.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << e.name;
        const QByteArray bytes = file.readAll();
        // The offsets below assume the 44-byte canonical header, with the fmt chunk followed
        // directly by the data chunk at 36; the check at 304 then requires that nothing trails the
        // samples.
        ASSERT_GT(bytes.size(), 44) << e.name;
        const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
        EXPECT_EQ(bytes.left(4), "RIFF");
        EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 20), 1);  // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 22), 1);  // mono
        const quint32 rate = qFromLittleEndian<quint32>(d + 24);
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 34), 16);
        EXPECT_EQ(bytes.mid(36, 4), "data");
        const quint32 dataBytes = qFromLittleEndian<quint32>(d + 40);
        ASSERT_EQ(dataBytes + 44, static_cast<quint32>(bytes.size())) << e.name;
        // Two bytes a sample at 16-bit mono; for example 8820 samples at 44100 Hz last 0.2 s.
        const int count = static_cast<int>(dataBytes / 2);
        EXPECT_LE(count / double(rate), e.maxSeconds) << e.name;
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(d + 44 + 2 * i))));
        // Peak in dBFS against 32768: a peak of 16384 gives about -6.02 dB and one of 29205 about
        // -1 dB, so the accepted peaks lie between roughly half and 89 percent of full scale; a
        // silent file gives minus infinity and fails.
        const double dbfs = 20 * std::log10(peak / 32768.0);
        EXPECT_GT(dbfs, -6.0) << e.name;
        EXPECT_LT(dbfs, -1.0) << e.name;
        // The very last sample must be exactly zero, the silence at the end.
        EXPECT_EQ(qFromLittleEndian<qint16>(d + 44 + 2 * (count - 1)), 0) << e.name;
    }
}

}  // namespace
}  // namespace tamsel
