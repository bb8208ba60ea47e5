#include "ControlConventions.h"
#include "OnScreen.h"

#include "platform/html/PageView.h"
#include "platform/ui/Conventions.h"
#include "support/RealInput.h"
#include "support/Waits.h"
#include "web/WebBrowser.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDebug>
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
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <optional>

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

// How long a window may take to come to rest after one input, on a machine
// busy with other work; a window at rest ends the wait at once.
constexpr int kRestMs = 60000;
// How long the window system may take to give a window the keyboard.
constexpr int kActiveMs = 20000;

// Lets everything queued until now run: a call queued behind it comes after
// whatever the last input queued.
bool Drain(QDeadlineTimer deadline)
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return testsupport::WaitUntil([&reached] { return reached; }, int(deadline.remainingTime()));
}

// What an input to a window sets going, watched from just before the input:
// the loads of the window's web browsers (from the navigation asked for to
// its load's end), the loads of its page views (until each frame shows its
// document), its single-shot timers (until their signal), and windows
// shown (until the window system shows them).
class Underway {
public:
    explicit Underway(const QWidget& window) : m_window(&window)
    {
        for (WebBrowser* browser : window.findChildren<WebBrowser*>()) {
            QPointer<WebBrowser> watched(browser);
            // A navigation the program's own handlers let go on is a load to come.
            m_heard << QObject::connect(browser, &WebBrowser::BeforeNavigate2,
                                        [this, browser](const QString&, bool* cancel) {
                                            if (!*cancel)
                                                Loading(browser, true);
                                        });
            m_heard << QObject::connect(browser, &WebBrowser::ProgressChange, [this, browser](int progress, int) {
                if (progress >= 0)
                    Loading(browser, true);
            });
            m_heard << QObject::connect(browser, &WebBrowser::LoadFinished,
                                        [this, browser](bool) { Loading(browser, false); });
        }
    }
    ~Underway()
    {
        for (const auto& connection : m_heard)
            QObject::disconnect(connection);
    }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;

    // Waits until nothing the input set going is under way; false when the
    // window is still busy when the time allowed is up.
    bool Settle()
    {
        const QDeadlineTimer deadline(kRestMs);
        while (!deadline.hasExpired()) {
            if (!Drain(deadline))
                return false;
            if (!Busy())
                return true;
            // Busy to the end is told by the loop's end.
            (void)testsupport::WaitUntil([this] { return !Busy(); }, int(deadline.remainingTime()));
        }
        return false;
    }

private:
    void Loading(WebBrowser* browser, bool loading)
    {
        m_loading.removeAll(browser);
        if (loading)
            m_loading << browser;
    }
    bool Busy() const
    {
        if (!m_window)
            return false;
        for (const QPointer<WebBrowser>& browser : m_loading)
            if (browser && m_window->isAncestorOf(browser))
                return true;
        for (platform::html::PageView* view : m_window->findChildren<platform::html::PageView*>())
            if (view->isVisible() && view->Model() && view->Model()->Top().Generation() > 0 && !view->IsShown())
                return true;
        for (const QTimer* timer : m_window->findChildren<QTimer*>())
            if (timer->isActive() && timer->isSingleShot())
                return true;
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowHandle() && !top->windowHandle()->isExposed())
                return true;
        return false;
    }

    QPointer<const QWidget> m_window;
    QList<QMetaObject::Connection> m_heard;
    QList<QPointer<WebBrowser>> m_loading;
};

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
        if (!testsupport::WaitUntil([top] { return top->isActiveWindow(); }, kActiveMs))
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
    {
        Underway enter(window);
        testsupport::Key(Qt::Key_Return);
        enter.Settle();
    }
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

bool HasTabStop(const QWidget& window)
{
    for (QWidget* w : Shown(window))
        if (Usable(*w) && !w->focusProxy())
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
// What the collector sees of one control; nothing for a control whose state
// the check does not compare.
std::optional<QString> StateOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title() + (group->isChecked() ? QStringLiteral(" [x]") : QString());
    if (auto* view = qobject_cast<const QAbstractItemView*>(w))
        return view->model() ? QStringLiteral("row %1 of %2")
                                   .arg(view->currentIndex().row())
                                   .arg(view->model()->rowCount(view->rootIndex()))
                             : QString();
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return TextOf(w);
    return std::nullopt;
}

QMap<QString, QString> Snapshot(const QWidget& window)
{
    QMap<QString, QString> states;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != window.window())
            continue;
        // Parts of a composite control are the control's own business.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        std::optional<QString> state = StateOf(w);
        if (!state)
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
            *state += QStringLiteral(" (disabled)");
        states.insert(path, *state);
    }
    return states;
}

// The window's state once what the input set going has come to its end;
// empty, with a fault noted, when the window is still busy when the time
// allowed is up.
QMap<QString, QString> StateAfterNoting(QWidget& window, const std::function<void()>& input, QStringList* faults)
{
    QPointer<QWidget> alive(&window);
    Underway underway(window);
    input();
    if (!underway.Settle() && faults && alive)
        *faults << Name(window) + QStringLiteral(": still busy %1 s after an input").arg(kRestMs / 1000);
    return alive ? Snapshot(window) : QMap<QString, QString>();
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

// A click in the middle of the part of a row's cell the list shows; the
// window then at rest. Gives the window's state, or nothing when the row
// cannot be clicked.
std::optional<QMap<QString, QString>> ClickRow(QWidget& window, QAbstractItemView& list, int row, QStringList& faults)
{
    const QModelIndex index = list.model()->index(row, ClickColumn(list), list.rootIndex());
    if (!index.isValid())
        return std::nullopt;
    list.scrollTo(index);
    QApplication::processEvents();
    const QRect shown = list.visualRect(index).intersected(list.viewport()->rect());
    if (shown.isEmpty())
        return std::nullopt;
    return StateAfterNoting(
        window, [&] { testsupport::Click(list.viewport(), shown.center()); }, &faults);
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
    if (!ClickRow(window, list, 1, faults) || !alive || !ClickRow(window, list, 0, faults) || !alive)
        return;
    if (list.currentIndex().row() != 0)
        return;  // the list takes no pick (a report, say)
    const QMap<QString, QString> byKey = StateAfterNoting(
        window, [] { testsupport::Key(Qt::Key_Down); }, &faults);
    if (!alive)
        return;
    const int next = list.currentIndex().row();
    if (next <= 0) {
        faults << where + QStringLiteral(": Down does not move to the next row");
        return;
    }
    if (!ClickRow(window, list, 0, faults) || !alive)
        return;
    const auto byClick = ClickRow(window, list, next, faults);
    if (!byClick || !alive)
        return;
    const QStringList differences = Differences(byKey, *byClick);
    if (!differences.isEmpty())
        faults << where + QStringLiteral(": Down to row %1 does not do what a click on it does: ").arg(next) +
                      differences.join(QStringLiteral("; "));
}

// Windows whose design gives their Cancel no Escape.
bool EscapeDoesNothing(const QWidget& window)
{
    // The message and input boxes: no button is the cancel button, and Escape
    // changes nothing in any box; the box closes through its buttons alone.
    return window.objectName() == QLatin1String("frmGenericBox");
}

// Whether the window's design gives it a Cancel or a Close button that
// Escape presses.
bool HasCancelOrClose(const QWidget& window)
{
    if (EscapeDoesNothing(window))
        return false;
    for (QWidget* w : Shown(window))
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = button->text().remove(QLatin1Char('&')).trimmed();
            if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
                return true;
        }
    return false;
}

// A window of its own that takes the keyboard (not a tool window or a
// splash, which the window system never gives it).
bool TakesKeyboard(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// Whether the window system has given the window the keyboard, as the
// program sees it: the window is the active one.
bool BecomesActive(const QWidget& window)
{
    return testsupport::WaitUntil([&] { return window.isActiveWindow(); }, kActiveMs);
}

// The control of the window that has the keyboard, once the window system
// has given it to the window and the window to one of its controls; nullptr
// when it has not, or no control has it.
QWidget* FocusOnceActive(QWidget& window)
{
    const auto focus = [&window]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == &window ? f : nullptr;
    };
    const bool controls = HasTabStop(window);
    // A window that never gets there opens on no control, which the caller names.
    (void)testsupport::WaitUntil([&] { return window.isActiveWindow() && (focus() || !controls); }, kActiveMs);
    return focus();
}

// Hidden, the window has lost the keyboard once the window system says so: a
// window shown again before that would not be given it again.
void KeyboardGone(const QWidget& window)
{
    // A window the system never takes it from is shown again all the same.
    (void)testsupport::WaitUntil([&] { return QGuiApplication::focusWindow() != window.windowHandle(); }, kActiveMs);
}

// Asks the window manager to activate a window as the collector's own action
// does (a task bar, Alt+Tab): the request a pager sends, which the manager's
// rules against windows taking the keyboard by themselves do not hold back.
void ActivateAsTheCollectorDoes(const QWidget& window)
{
    QString error;
    if (!RunXTool(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QString::number(window.windowHandle()->winId())}, &error))
        qWarning().noquote() << error;
}

// Shows the window again, as a window shown for the collector, given the keyboard.
// Openbox, busy with other work, now and then holds back the program's own
// request to activate a window it maps again (it leaves the keyboard with the
// window below); the collector then brings the window forward themselves. The
// trace says so, and the checks look at where the program puts the focus once
// the window has the keyboard, not at the manager's rules.
void ShowAgain(QWidget& window, QStringList& faults)
{
    KeyboardGone(window);
    StateAfterNoting(
        window,
        [&] {
            window.show();
            window.activateWindow();
        },
        &faults);
    if (TakesKeyboard(window) && window.isVisible() && !BecomesActive(window)) {
        qWarning().noquote() << Name(window)
                             << "shown again was not given the keyboard; activated through the window manager";
        ActivateAsTheCollectorDoes(window);
    }
}

QString NameOrNone(const QWidget* control) { return control ? Name(*control) : QStringLiteral("no control"); }

// From the control the window opens on, Tab moves on.
void TryTabFromOpening(QWidget& window, QWidget* opening, QStringList& faults)
{
    if (!opening || !HasOtherTabStop(window, opening))
        return;
    testsupport::Key(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == opening || (now && opening->isAncestorOf(now)))
        faults << Where(window, *opening) + QStringLiteral(": Tab from the control the window opens on stays there");
}

// The focus left on another control, the window hidden and shown again: it
// opens with the focus where it did the first time.
void TrySecondShow(QWidget& window, QWidget* opening, QStringList& faults)
{
    if (!opening)
        return;
    for (QWidget* w : Shown(window))
        if (w != opening && !opening->isAncestorOf(w) && Usable(*w) && !w->focusProxy() && FocusOn(w))
            break;
    QPointer<QWidget> alive(&window);
    StateAfterNoting(
        window, [&] { window.hide(); }, &faults);
    if (!alive)
        return;
    ShowAgain(window, faults);
    if (!alive)
        return;
    QWidget* now = FocusOnceActive(window);
    if (!window.isActiveWindow())
        faults << Where(window, *opening) +
                      QStringLiteral(": shown a second time, the window system never gave it the keyboard");
    else if (now != opening)
        faults << Where(window, *opening) +
                      QStringLiteral(": shown a second time, the window opens on %1").arg(NameOrNone(now));
}

// Escape from the control the window opens on closes it; a window Escape
// closed is shown again for what comes after the check.
void TryEscape(QWidget& window, QWidget* opening, QStringList& faults)
{
    if (!opening || !HasCancelOrClose(window) || !FocusOn(opening))
        return;
    QPointer<QWidget> alive(&window);
    StateAfterNoting(
        window, [] { testsupport::Key(Qt::Key_Escape); }, &faults);
    if (!alive)
        return;
    if (window.isVisible()) {
        faults << Where(window, *opening) + QStringLiteral(": Escape does not close the window");
        return;
    }
    ShowAgain(window, faults);
    if (alive)
        FocusOnceActive(window);
}

// The control a window that has just opened holds the focus on, once the
// window system has given the window the keyboard.
QWidget* OpeningFocus(QWidget& window, QStringList& faults)
{
    if (!BecomesActive(window)) {
        faults << Name(window) + QStringLiteral(": the window system never gave it the keyboard");
        return nullptr;
    }
    QWidget* focus = FocusOnceActive(window);
    if (!focus && HasTabStop(window))
        faults << Name(window) + QStringLiteral(": opens with the focus on no control");
    return focus;
}

// The lists and grids of the window the collector can use.
QList<QPointer<QAbstractItemView>> Lists(const QWidget& window)
{
    QList<QPointer<QAbstractItemView>> lists;
    for (QWidget* w : Shown(window))
        if (auto* list = qobject_cast<QAbstractItemView*>(w);
            list && list->isEnabled() && !qobject_cast<QHeaderView*>(w))
            lists << list;
    return lists;
}

}  // namespace

QMap<QString, QString> StateAfter(QWidget& window, const std::function<void()>& input)
{
    return StateAfterNoting(window, input, nullptr);
}

QStringList ControlConventions(QWidget& window, WindowOpening opening)
{
    QStringList faults;
    QPointer<QWidget> alive(&window);
    const auto open = [&] { return alive && alive->isVisible(); };
    // What the window's opening set going (its pages loading) comes to its end first.
    StateAfterNoting(
        window, [] {}, &faults);
    const QPointer<QWidget> openingFocus =
        opening == WindowOpening::JustOpened && TakesKeyboard(window) ? OpeningFocus(window, faults) : nullptr;
    TryTabFromOpening(window, openingFocus, faults);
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
    for (const QPointer<QAbstractItemView>& list : Lists(window)) {
        if (!open())
            return faults;
        if (list && list->isVisible())
            TryList(window, *list, faults);
    }
    if (open() && openingFocus)
        TrySecondShow(window, openingFocus, faults);
    if (open() && openingFocus)
        TryEscape(window, openingFocus, faults);
    return faults;
}

}  // namespace screens
