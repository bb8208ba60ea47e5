#include "platform/ui/Conventions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace platform::ui {

namespace {

bool IsEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A window of the program's own (not a pop-up, a tool tip or a splash).
bool IsProgramWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Where a hidden window had the focus when it was hidden: a window shown
// again whose focus is still there opens as it opened the first time. Qt
// would give the focus back to the control last used: a box shown again for
// a new entry would have it on the button that closed it last time.
class LeftFocus : public QObject {
public:
    static constexpr char kName[] = "RailkeepLeftFocus";
    explicit LeftFocus(QWidget* window) : QObject(window) { setObjectName(QLatin1String(kName)); }
    static LeftFocus* Of(QWidget* window)
    {
        return window->findChild<LeftFocus*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    }

    QPointer<QWidget> widget;
};

void WindowHidden(QWidget* window)
{
    LeftFocus* left = LeftFocus::Of(window);
    if (!left && !window->focusWidget())
        return;
    if (!left)
        left = new LeftFocus(window);
    left->widget = window->focusWidget();
}

// The control a window first opens on: the first of its tab order that takes
// the focus by Tab.
QWidget* FirstTabStop(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisibleTo(window) && w->isEnabled())
            return w;
    return nullptr;
}

void WindowShown(QWidget* window)
{
    LeftFocus* left = LeftFocus::Of(window);
    // A focus the program has put somewhere since stays where it was put; the
    // window's own showing may put it again after this.
    if (!left || !left->widget || window->focusWidget() != left->widget)
        return;
    if (QWidget* first = FirstTabStop(window))
        first->setFocus(Qt::ActiveWindowFocusReason);
    else
        left->widget->clearFocus();
}

// The conventions every button and text box of the process keeps, whoever
// made it: one filter on the application object sees each control as it is
// first polished for showing, and the keys sent to the focused button.
class ControlConventions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                // A button that becomes the default whenever it has the focus,
                // and the first such button made the default as its dialog
                // shows, would let Enter in a text box press a button the
                // window never named.
                button->setAutoDefault(false);
            } else if (auto* box = qobject_cast<QTextEdit*>(watched)) {
                box->setTabChangesFocus(true);
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
                plain->setTabChangesFocus(true);
            } else if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
                // A list or a grid keeps its rows and cells to the arrows:
                // Tab moves the focus on to the next control.
                view->setTabKeyNavigation(false);
            }
            break;
        case QEvent::Hide:
        case QEvent::Show:
            // A window minimised and restored by the desktop keeps its focus.
            if (!event->spontaneous() && IsProgramWindow(watched)) {
                auto* window = static_cast<QWidget*>(watched);
                if (event->type() == QEvent::Hide)
                    WindowHidden(window);
                else
                    WindowShown(window);
            }
            break;
        case QEvent::KeyPress:
            // Enter on a focused button presses that button, as the focus
            // carries the default with it; without this the key would go on to
            // the window's default button.
            if (auto* button = qobject_cast<QPushButton*>(watched);
                button && !button->isDefault() && IsEnter(*static_cast<QKeyEvent*>(event))) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

constexpr char kNamedDefault[] = "namedDefaultButton";

}  // namespace

void InstallControlConventions()
{
    static const QString name = QStringLiteral("ControlConventions");
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* conventions = new ControlConventions(app);
    conventions->setObjectName(name);
    app->installEventFilter(conventions);
}

void SetDefaultButton(QPushButton* button)
{
    for (QPushButton* other : button->window()->findChildren<QPushButton*>()) {
        if (other != button && other->window() == button->window()) {
            other->setDefault(false);
            other->setProperty(kNamedDefault, false);
        }
    }
    button->setAutoDefault(false);
    button->setDefault(true);
    button->setProperty(kNamedDefault, true);
}

bool IsDefaultButton(const QPushButton* button)
{
    return button->isDefault() && button->property(kNamedDefault).toBool();
}

namespace {

// The keys of a drop-down that takes no typing, and what becomes of them.
class NoTyping : public QObject {
public:
    NoTyping(QComboBox* box, NoTypingSteps steps) : QObject(box), m_steps(steps)
    {
        setObjectName(QStringLiteral("NoTyping"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(*static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            return true;
        case QEvent::Wheel:
            return m_steps == NoTypingSteps::Never;
        default:
            return false;
        }
    }

private:
    bool Key(QKeyEvent& key) const
    {
        switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The focus moves on, as from any control.
            return false;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Past the box to its dialog: Cancel or Close, the default button.
            key.ignore();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            return m_steps == NoTypingSteps::Never;
        default:
            return true;
        }
    }

    NoTypingSteps m_steps;
};

}  // namespace

void TakesNoTyping(QComboBox* box, NoTypingSteps steps)
{
    if (auto* earlier = box->findChild<NoTyping*>(QStringLiteral("NoTyping"), Qt::FindDirectChildrenOnly))
        delete earlier;
    new NoTyping(box, steps);
}

ListClicks* ListClicks::Of(QAbstractItemView* list)
{
    if (ListClicks* found = Find(list))
        return found;
    return new ListClicks(list);
}

ListClicks* ListClicks::Find(const QAbstractItemView* list)
{
    return list ? list->findChild<ListClicks*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ListClicks::ListClicks(QAbstractItemView* list) : QObject(list), m_list(list)
{
    setObjectName(QStringLiteral("ListClicks"));
    list->installEventFilter(this);
    connect(list, &QAbstractItemView::clicked, this, &ListClicks::Click);
    Follow(list->selectionModel());
}

void ListClicks::Follow(QItemSelectionModel* selection)
{
    if (selection == m_selection)
        return;
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (selection)
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { CurrentMoved(current); });
}

bool ListClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Keys the list passes on: what they do to the list is the program's doing.
        return false;
    default:
        break;
    }
    if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The list handles the key once this returns; a move of its current row
    // while it does is the collector's pick. Anything later is not.
    Follow(m_list->selectionModel());
    m_keyMoving = true;
    QTimer::singleShot(0, this, [this] { m_keyMoving = false; });
    return false;
}

void ListClicks::CurrentMoved(const QModelIndex& current)
{
    if (!m_keyMoving || !current.isValid())
        return;
    m_keyMoving = false;
    emit Click(current);
}

QMetaObject::Connection OnClick(QAbstractItemView* list, QObject* context,
                                std::function<void(const QModelIndex&)> handler)
{
    return QObject::connect(ListClicks::Of(list), &ListClicks::Click, context, std::move(handler));
}

namespace {

// The row of a tree the index stands for, found through its parents.
QTreeWidgetItem* ItemOf(const QTreeWidget* list, const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return list->topLevelItem(index.row());
    QTreeWidgetItem* parent = ItemOf(list, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

}  // namespace

QMetaObject::Connection OnClick(QTreeWidget* list, QObject* context, std::function<void(QTreeWidgetItem*)> handler)
{
    return OnClick(static_cast<QAbstractItemView*>(list), context,
                   [list, handler = std::move(handler)](const QModelIndex& index) {
                       if (QTreeWidgetItem* row = ItemOf(list, index))
                           handler(row);
                   });
}

QMetaObject::Connection OnClick(QTableWidget* grid, QObject* context, std::function<void(int row, int column)> handler)
{
    return OnClick(static_cast<QAbstractItemView*>(grid), context,
                   [handler = std::move(handler)](const QModelIndex& index) { handler(index.row(), index.column()); });
}

}  // namespace platform::ui
