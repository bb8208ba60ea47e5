#pragma once

#include "data/CReminder.h"

#include <QDate>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMouseEvent;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class DiaryCalendar;

// The diary panel: a month calendar with the reminder days in bold, the seven
// day lists of the selected week (or the one list of the selected day), and
// an editor laid over a day's list to add or change a reminder.
class uscDiary : public QWidget {
    Q_OBJECT
public:
    explicit uscDiary(QWidget* parent = nullptr);
    ~uscDiary() override;

    QDate CurrentDate() const { return m_current; }
    void SetCurrentDate(const QDate& date);
    void Setview();
    bool DayView() const { return mblnDayView; }
    bool EditInProgress() const;
    void SetEditInProgress(bool);

    void RemoveReminder();
    void HighlightDates();
    void LoadReminderLists(int DayNumber, const QDate& dDate);
    void AddReminder();
    void EditSelectedReminder();
    void PopulateUnactionedReminders();

    // The layout in twips, for a panel of this size (also run on resize).
    void LayoutPanel(int widthTwips, int heightTwips);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedSlot() const;
    void CloseEditor();
    void ShowDayLists();
    void PopulateWeek();
    void SelectDay(int slot);
    void ToggleActioned(int slot);
    void SaveEditedReminder();
    // The parts of the event filter: the editor's keys and focus, a
    // double-click on a day list, a mouse release on a heading or a list.
    bool EditorEvent(QEvent& event);
    bool DoubleClickOn(QObject* watched);
    bool ReleaseOn(QObject* watched, const QMouseEvent& release);
    void OpenEditorOn(int slot);
    void ListItemClicked(int slot, QTreeWidgetItem* item);
    void ListClicked(int slot);
    void ListDoubleClicked(int slot);
    void ItemChanged(int slot, QTreeWidgetItem* item);
    void UnactionedChosen(int index);
    void ToolChosen(QAction* tool);
    void SetEditTools(bool enabled);
    // Shows every tool of the tool row within the panel's width.
    void FitToolRow();
    void MarkBold(const QDate& date, bool bold);
    // Runs a step whose failure the panel reports and survives.
    void Guarded(const std::function<void()>& step);

    QToolBar* ActiveBar1;
    QAction* btnNew;
    QAction* btnEdit;
    QAction* btnRemove;
    QAction* btnReports;
    QAction* btnDay;
    QAction* btnWeek;
    QComboBox* cmbUnactioned;
    DiaryCalendar* cal1;
    std::array<QLabel*, 7> lblDay{};
    std::array<QTreeWidget*, 7> lstDay{};
    QPlainTextEdit* txtEdit;
    int m_editSlot = 0;

    QDate m_current;
    bool mblnDayView = false;
    int mlngSelectedIndex = 0;
    std::unique_ptr<CReminder> mobjReminder;
    bool m_filling = false;  // rows being filled by code, not by the user
    bool m_closing = false;  // the editor being closed and saved
    // The viewport whose double-click has yet to see its button released.
    QObject* m_doubleClicked = nullptr;
    int m_dateWidth = 0;  // the widest date the reminders drop-down shows
    int m_calendarRows = 1;
    int m_calendarColumns = 1;
};
