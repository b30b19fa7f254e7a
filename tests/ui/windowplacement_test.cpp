#include "ui/windowplacement.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(WindowPlacement, StoredPlaceOnlyWhereTheCaptionBarCanBeReached) {
    const QRect primary(0, 0, 1280, 1024);
    const QRect second(1280, 0, 1024, 768);  // a second screen to the right
    const QList<QRect> screens{primary, second};
    const QSize window(852, 708);
    const QPoint centred(214, 158);
    const struct {
        std::optional<QPoint> stored;
        QPoint expected;
    } cases[] = {
        {QPoint(100, 50), QPoint(100, 50)},
        {std::nullopt, centred},
        // What damaged files held.
        {QPoint(32639, -32641), centred},
        {QPoint(-28430, -13051), centred},
        // Partly off a screen, but enough of the caption bar on it to drag it back.
        {QPoint(-700, 300), QPoint(-700, 300)},
        {QPoint(1100, 900), QPoint(1100, 900)},
        {QPoint(1500, 100), QPoint(1500, 100)},  // on the second screen
        // The caption bar above the screen, below it, or nearly all beside it.
        {QPoint(100, -5), centred},
        {QPoint(100, 1010), centred},
        {QPoint(-760, 300), centred},
        {QPoint(2200, 100), centred},
        {QPoint(1500, 760), centred},  // below the smaller second screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initialWindowPosition(c.stored, window, screens, primary), c.expected)
            << (c.stored ? c.stored->x() : 0) << "," << (c.stored ? c.stored->y() : 0);
    }
}

TEST(WindowPlacement, AWindowLargerThanTheScreenKeepsItsCaptionBarOnIt) {
    const QRect primary(0, 30, 800, 570);  // a panel above
    EXPECT_EQ(initialWindowPosition(QPoint(5000, 5000), QSize(852, 708), {primary}, primary),
              QPoint(0, 30));
}

}  // namespace
}  // namespace tamsel
