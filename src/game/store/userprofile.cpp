/*
 * Holds the default profile name and the two PlayerProfiles mutators; each leaves every profile
 * and the current user as they are for an index outside 0..4.
 */
#include "game/store/userprofile.h"

namespace tamsel {

QString defaultUserName() {
    return QStringLiteral("隐者");
}

void PlayerProfiles::selectUser(int index) {
    if (index >= 0 && index < kUserCount) currentUser = index;
}

void PlayerProfiles::replaceUser(int index, const QString& name) {
    if (index < 0 || index >= kUserCount) return;
    UserProfile fresh;
    const QString trimmed = name.trimmed().left(kMaxNameChars);
    if (!trimmed.isEmpty()) fresh.name = trimmed;
    users[index] = fresh;
    currentUser = index;
}

}  // namespace tamsel
