// The program's own help page, shown in a window of its own.
#pragma once

#include <QString>

class QWidget;

namespace tamsel {

// help/index.html next to the program.
QString helpPagePath();
void showHelpWindow(QWidget* parent);

}  // namespace tamsel
