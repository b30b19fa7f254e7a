/*
 * Implements the move and title list as a QListWidget whose own delegate paints and sizes each row
 * from the list's coloured flag and title extent. showTitles switches to title mode by setting a
 * nonzero extent and turning colour off. addLine switches back to move mode by zeroing the extent.
 * The extent decides both the row width and whether Return activates a row. Resizes and font
 * changes defer a scroll to the current item until the new layout exists.
 */
#include "ui/panes/qijulistbox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace tamsel {

namespace {

class QiJuDelegate : public QStyledItemDelegate {
public:
    explicit QiJuDelegate(QiJuListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Selection takes priority: a selected row is white on the highlight colour whatever the
        // colouring.
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight()
                                                : option.palette.base());
        QColor ink = Qt::black;
        if (selected) {
            ink = Qt::white;
        } else if (list_->coloured()) {
            // Colour follows row parity alone: even rows red, odd rows black.
            ink = index.row() % 2 == 0 ? QColor(Qt::red) : QColor(Qt::black);
        }
        painter->setPen(ink);
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(1, 1, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        // In title mode every row claims the common extent, so the horizontal scroll range covers
        // the widest title; a move row is its own text width plus 4.
        const int width = list_->titleExtent() > 0
                              ? list_->titleExtent()
                              : metrics.horizontalAdvance(index.data().toString()) + 4;
        // The height is the larger of the font height and the box of a descending glyph, plus one
        // pixel.
        return QSize(width, std::max(metrics.height(), metrics.boundingRect('g').height()) + 1);
    }

private:
    QiJuListBox* list_;
};

}  // namespace

QiJuListBox::QiJuListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new QiJuDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Non-uniform sizes make the view ask each row's sizeHint instead of using the first row's for
    // all.
    setUniformItemSizes(false);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit titleActivated(row(item)); });
}

void QiJuListBox::showTitles(const QStringList& titles) {
    clear();
    setColoured(false);
    int widest = 0;
    for (const QString& title : titles) widest = std::max(widest, fontMetrics().horizontalAdvance(title));
    // The widest title in the list's font plus 40; even an empty title list gives 40, which is
    // nonzero, so title mode still holds.
    titleExtent_ = widest + 40;
    addItems(titles);
    // A new collection starts at its first title, whatever the last one's
    // list was scrolled to.
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void QiJuListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return in move mode, or with no current row, goes to the default list handling.
    if (enter && titleExtent_ > 0 && currentRow() >= 0) {
        emit titleActivated(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool QiJuListBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            event->ignore();
            // Ignoring the override and returning false lets the shortcut go up to the window
            // instead of being taken by the list.
            return false;
        }
    }
    return QListWidget::event(event);
}

void QiJuListBox::setColoured(bool coloured) {
    coloured_ = coloured;
    viewport()->update();
}

void QiJuListBox::addLine(const QString& line) {
    // Leaves title mode, so from here row widths follow their own text.
    titleExtent_ = 0;
    addItem(line);
}

void QiJuListBox::removeLastLine() {
    // takeItem hands the item over to the caller and delete frees it; an empty list is left as it
    // is.
    if (count() > 0) delete takeItem(count() - 1);
}

void QiJuListBox::selectLastLine() {
    if (count() == 0) return;
    setCurrentRow(count() - 1);
    scrollToItem(item(count() - 1));
}

void QiJuListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    keepCurrentInView();
}

void QiJuListBox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) keepCurrentInView();
}

void QiJuListBox::keepCurrentInView() {
    // After the items are laid out again for the new size or font.
    QTimer::singleShot(0, this, [this] {
        if (QListWidgetItem* current = currentItem()) scrollToItem(current);
    });
}

QStringList QiJuListBox::lines() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

}  // namespace tamsel
