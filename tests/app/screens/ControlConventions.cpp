#include "ControlConventions.h"

#include "platform/ui/Conventions.h"
#include "support/RealInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace screens {

namespace {

// Whether anything listens to a signal of an object: a protected member of
// every object, reached through a class of our own.
struct SignalPeek : QObject {
    static bool Connected(const QObject& object, const QMetaMethod& signal)
    {
        return (object.*(&SignalPeek::isSignalConnected))(signal);
    }
};

QString Name(const QWidget& w)
{
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

QString Where(const QWidget& window, const QWidget& control) { return Name(window) + QLatin1Char('/') + Name(control); }

void Settle()
{
    QApplication::processEvents();
    QTest::qWait(20);
}

// The widgets of this window or panel (not of windows it owns) that the
// collector sees.
QList<QWidget*> Shown(const QWidget& window)
{
    QList<QWidget*> shown;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == window.window() && w->isVisibleTo(&window))
            shown << w;
    return shown;
}

bool Usable(const QWidget& w) { return w.isEnabled() && (w.focusPolicy() & Qt::TabFocus); }

// The control that takes the focus for a line edit: its combo or spin box, or itself.
QWidget* BoxOf(QLineEdit* edit)
{
    QWidget* parent = edit->parentWidget();
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
        return parent;
    return edit;
}

QList<QWidget*> SingleLineBoxes(const QWidget& window)
{
    QList<QWidget*> boxes;
    for (QWidget* w : Shown(window)) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit || edit->isReadOnly())
            continue;
        QWidget* box = BoxOf(edit);
        if (Usable(*box) && !boxes.contains(box))
            boxes << box;
    }
    return boxes;
}

QList<QWidget*> MultiLineBoxes(const QWidget& window)
{
    QList<QWidget*> boxes;
    for (QWidget* w : Shown(window))
        if ((qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) && Usable(*w))
            boxes << w;
    return boxes;
}

QString TextOf(const QWidget* box)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(box))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->text();
    if (auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    return QString();
}

// The focus on the control, as a Tab or a click brings it there.
bool FocusOn(QWidget* control)
{
    QWidget* top = control->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top, 5000))
            return false;
    }
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* expected = control;
    while (expected->focusProxy())
        expected = expected->focusProxy();
    return QApplication::focusWidget() == expected;
}

// What Enter in the box pressed.
void TryEnter(QWidget& window, QWidget* box, QStringList& faults)
{
    if (!FocusOn(box)) {
        faults << Where(window, *box) + QStringLiteral(": cannot take the focus");
        return;
    }
    QStringList pressed;
    QList<QMetaObject::Connection> heard;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        heard << QObject::connect(button, &QAbstractButton::clicked, [&pressed, button] {
            auto* push = qobject_cast<QPushButton*>(button);
            if (!push || !platform::ui::IsDefaultButton(push))
                pressed << Name(*button);
        });
    }
    testsupport::Key(Qt::Key_Return);
    Settle();
    for (const auto& connection : heard)
        QObject::disconnect(connection);
    if (!pressed.isEmpty())
        faults << Where(window, *box) + QStringLiteral(": Enter pressed ") + pressed.join(QStringLiteral(", "));
}

// Whether the window has another control a Tab can move to.
bool HasOtherTabStop(const QWidget& window, const QWidget* box)
{
    for (QWidget* w : Shown(window))
        if (w != box && !box->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            return true;
    return false;
}

void TryTab(QWidget& window, QWidget* box, QStringList& faults)
{
    if (!HasOtherTabStop(window, box) || !FocusOn(box))
        return;
    const QString before = TextOf(box);
    testsupport::Key(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == box || (now && box->isAncestorOf(now)))
        faults << Where(window, *box) + QStringLiteral(": Tab leaves the focus in the box");
    if (TextOf(box) != before)
        faults << Where(window, *box) + QStringLiteral(": Tab typed into the box");
}

// Every control's state as the collector sees it, by its place in the window.
QMap<QString, QString> Snapshot(const QWidget& window)
{
    QMap<QString, QString> states;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != window.window())
            continue;
        // Parts of a composite control are the control's own business.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        QString state;
        if (auto* label = qobject_cast<QLabel*>(w))
            state = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            state = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            state = group->title() + (group->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            state = view->model() ? QStringLiteral("row %1 of %2")
                                        .arg(view->currentIndex().row())
                                        .arg(view->model()->rowCount(view->rootIndex()))
                                  : QString();
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            state = TextOf(w);
        else
            continue;
        QString path = Name(*w);
        for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            path.prepend(Name(*p) + QLatin1Char('/'));
        // Unnamed siblings of one kind are told apart by their order.
        while (states.contains(path))
            path += QLatin1Char('+');
        if (!w->isVisibleTo(&window))
            state = QStringLiteral("(hidden)");
        else if (!w->isEnabled())
            state += QStringLiteral(" (disabled)");
        states.insert(path, state);
    }
    return states;
}

// The window's state once what the last input set going has come to rest
// (a page loading, say): two looks a moment apart that agree.
QMap<QString, QString> SettledSnapshot(const QWidget& window)
{
    QMap<QString, QString> last = Snapshot(window);
    for (int look = 0; look < 30; ++look) {
        QTest::qWait(100);
        QMap<QString, QString> now = Snapshot(window);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

QStringList Differences(const QMap<QString, QString>& byKey, const QMap<QString, QString>& byClick)
{
    QStringList differences;
    for (auto it = byClick.cbegin(); it != byClick.cend(); ++it)
        if (byKey.value(it.key()) != it.value())
            differences << QStringLiteral("%1 \"%2\" where a click gives \"%3\"")
                               .arg(it.key(), byKey.value(it.key()), it.value());
    return differences;
}

// Signals that carry a mouse click alone: a list that acts on one of them
// does nothing when the keyboard moves its row. (The item widgets listen to
// their views' own clicked and pressed themselves, to raise these.)
bool ActsOnMouseAlone(const QAbstractItemView& list)
{
    QList<QMetaMethod> mouseOnly;
    if (qobject_cast<const QTreeWidget*>(&list))
        mouseOnly = {QMetaMethod::fromSignal(&QTreeWidget::itemClicked),
                     QMetaMethod::fromSignal(&QTreeWidget::itemPressed)};
    else if (qobject_cast<const QListWidget*>(&list))
        mouseOnly = {QMetaMethod::fromSignal(&QListWidget::itemClicked),
                     QMetaMethod::fromSignal(&QListWidget::itemPressed)};
    else if (qobject_cast<const QTableWidget*>(&list))
        mouseOnly = {
            QMetaMethod::fromSignal(&QTableWidget::cellClicked), QMetaMethod::fromSignal(&QTableWidget::cellPressed),
            QMetaMethod::fromSignal(&QTableWidget::itemClicked), QMetaMethod::fromSignal(&QTableWidget::itemPressed)};
    else if (platform::ui::ListClicks::Find(&list))
        mouseOnly = {QMetaMethod::fromSignal(&QAbstractItemView::pressed)};
    else
        mouseOnly = {QMetaMethod::fromSignal(&QAbstractItemView::clicked),
                     QMetaMethod::fromSignal(&QAbstractItemView::pressed)};
    for (const QMetaMethod& signal : mouseOnly)
        if (SignalPeek::Connected(list, signal))
            return true;
    return false;
}

// The column the collector would click a row in: the one the list shows widest.
int ClickColumn(const QAbstractItemView& list)
{
    int column = 0;
    int widest = -1;
    for (int c = 0; c < list.model()->columnCount(list.rootIndex()); ++c) {
        const QRect cell = list.visualRect(list.model()->index(0, c, list.rootIndex()));
        const int width = cell.intersected(list.viewport()->rect()).width();
        if (width > widest) {
            widest = width;
            column = c;
        }
    }
    return column;
}

bool ClickRow(QAbstractItemView& list, int row)
{
    const QModelIndex index = list.model()->index(row, ClickColumn(list), list.rootIndex());
    if (!index.isValid())
        return false;
    list.scrollTo(index);
    QApplication::processEvents();
    // The middle of the part of the cell the list shows.
    const QRect shown = list.visualRect(index).intersected(list.viewport()->rect());
    if (shown.isEmpty())
        return false;
    testsupport::Click(list.viewport(), shown.center());
    Settle();
    return true;
}

void TryList(QWidget& window, QAbstractItemView& list, QStringList& faults)
{
    const QString where = Where(window, list);
    if (ActsOnMouseAlone(list))
        faults << where + QStringLiteral(": acts on a mouse click alone");
    if (!list.model() || list.model()->rowCount(list.rootIndex()) < 2)
        return;
    QPointer<QAbstractItemView> alive(&list);
    // A click on a row already picked may start an edit in place: each click
    // goes to a row that is not the current one.
    if (!ClickRow(list, 1) || !alive || !ClickRow(list, 0) || !alive)
        return;
    if (list.currentIndex().row() != 0)
        return;  // the list takes no pick (a report, say)
    testsupport::Key(Qt::Key_Down);
    Settle();
    if (!alive)
        return;
    const int next = list.currentIndex().row();
    if (next <= 0) {
        faults << where + QStringLiteral(": Down does not move to the next row");
        return;
    }
    const QMap<QString, QString> byKey = SettledSnapshot(window);
    if (!ClickRow(list, 0) || !alive || !ClickRow(list, next) || !alive)
        return;
    const QStringList differences = Differences(byKey, SettledSnapshot(window));
    if (!differences.isEmpty())
        faults << where + QStringLiteral(": Down to row %1 does not do what a click on it does: ").arg(next) +
                      differences.join(QStringLiteral("; "));
}

}  // namespace

QStringList ControlConventions(QWidget& window)
{
    QStringList faults;
    QPointer<QWidget> alive(&window);
    const auto open = [&] { return alive && alive->isVisible(); };
    for (QWidget* box : SingleLineBoxes(window)) {
        if (!open())
            return faults;
        TryEnter(window, box, faults);
    }
    for (QWidget* box : SingleLineBoxes(window) + MultiLineBoxes(window)) {
        if (!open())
            return faults;
        TryTab(window, box, faults);
    }
    QList<QPointer<QAbstractItemView>> lists;
    for (QWidget* w : Shown(window))
        if (auto* list = qobject_cast<QAbstractItemView*>(w);
            list && list->isEnabled() && !qobject_cast<QHeaderView*>(w))
            lists << list;
    for (const QPointer<QAbstractItemView>& list : lists) {
        if (!open())
            return faults;
        if (list && list->isVisible())
            TryList(window, *list, faults);
    }
    return faults;
}

}  // namespace screens
