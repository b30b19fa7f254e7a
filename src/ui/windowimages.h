// The window's own small pictures, drawn by the program: the application
// icon pair that blinks, the two player pictures, the chat pane's bullets
// and the caption bar's minimise and close images.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "game/gameview.h"

namespace tamsel {

// Image 0 or 1 of the blinking icon: a red and a black general.
QIcon applicationIcon(int image);
QPixmap playerPicture(Picture picture, int size);
// Bullet 0 notices and headings, 1 a record line, 2 own lines, 4 a watcher's
// lines, 5 the opponent's lines; 24 x 24.
QImage chatBullet(int index);
QPixmap minimiseImage(int size);
QPixmap closeImage(int size);

}  // namespace tamsel
