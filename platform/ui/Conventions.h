#pragma once

// How the controls of the program's windows behave. The windows were designed
// on a platform whose standard controls keep a few conventions that Qt's
// controls do not keep by default; the windows count on them:
//
//   - Enter presses the one default button a window names, and nothing when
//     it names none; on a focused button Enter presses that button.
//   - Tab moves the focus out of every text box, multi-line boxes too, and
//     out of every list and grid.
//   - A list's Click comes for a pick with the mouse and for a move of its
//     current row by keyboard alike, never for a change the program makes.
//   - When a modal dialog closes, its owner has the keyboard again.
//   - A window the program hides and shows again opens with the focus where
//     it opened the first time, not on the control last used.
//   - A drop-down that takes no typing still lets Tab, Shift+Tab, Escape and
//     Enter through: they are its dialog's keys.
//
// The first two and the fourth hold for every button, box and window of a
// process once its main has installed them (InstallControlConventions, right
// after the application object is made), so a window does nothing for them
// but name its default button, if it has one. A list takes its Click through
// OnClick; a dialog shown through RunModal hands the focus back to its owner;
// a drop-down that takes no typing says so through TakesNoTyping.

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QItemSelectionModel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {

// Gives every button and text box of the process the first two conventions
// above, from now on, whoever makes them. Each program's main calls it once
// its application object exists; a second call does nothing.
void InstallControlConventions();

// Makes the button its window's one default: Enter anywhere in the window
// presses it, unless the focus is on another button. A button the window's
// design names as its default is set through here and nowhere else.
void SetDefaultButton(QPushButton* button);
// Whether the button is the default its window named (not one Qt chose).
bool IsDefaultButton(const QPushButton* button);

// A drop-down that takes no typing: a typed character, a pasted or composed
// text and the editing keys do nothing in it. With StepsByArrows the Up and
// Down keys move its choice (each move as a choice from its list); with
// NeverSteps no key and no turn of the mouse wheel does, and only a pick from
// its list changes it. Either way Tab and Shift+Tab move the focus on, and
// Escape and Enter go to its dialog (Cancel or Close, the default button).
enum class NoTypingSteps { ByArrows, Never };
void TakesNoTyping(QComboBox* box, NoTypingSteps steps = NoTypingSteps::ByArrows);

// The Click of one list: a mouse click on a row, or a keyboard move of the
// current row (arrows, Home, End, the page keys, a typed letter that finds a
// row). Rows the program selects or fills itself raise nothing.
class ListClicks : public QObject {
    Q_OBJECT
public:
    // The Click source of the list, made on first use; it lives as long as the list.
    static ListClicks* Of(QAbstractItemView* list);
    // The source a list already has, or nullptr: how a check finds the lists that act on a Click.
    static ListClicks* Find(const QAbstractItemView* list);

signals:
    void Click(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ListClicks(QAbstractItemView* list);
    void Follow(QItemSelectionModel* selection);
    void CurrentMoved(const QModelIndex& current);

    QAbstractItemView* m_list;
    QPointer<QItemSelectionModel> m_selection;
    // Set while a key that may move the current row is being handled.
    bool m_keyMoving = false;
};

// Connects `handler` to the list's Click for as long as `context` lives.
QMetaObject::Connection OnClick(QAbstractItemView* list, QObject* context,
                                std::function<void(const QModelIndex&)> handler);
QMetaObject::Connection OnClick(QTreeWidget* list, QObject* context, std::function<void(QTreeWidgetItem*)> handler);
// A grid's Click gives the row and column of the cell.
QMetaObject::Connection OnClick(QTableWidget* grid, QObject* context, std::function<void(int row, int column)> handler);

}  // namespace platform::ui
