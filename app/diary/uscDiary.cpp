#include "diary/uscDiary.h"

#include "data/CReminders.h"
#include "diary/DiaryCalendar.h"
#include "diary/ReminderLayout.h"
#include "diary/frmDiaryReport.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ToolGlyphs.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <utility>

using platform::ToPixels;
using platform::ToTwips;

namespace {

const QString kUnactionedPrompt = QStringLiteral("Un actioned reminders");

const char* const kWeekdays[7] = {"Sunday ", "Monday ", "Tuesday ", "Wednesday ", "Thursday ", "Friday ", "Saturday "};

using modErrorHandling::Describe;

void ShowFailure(const QString& title, const std::exception_ptr& failure)
{
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, title, Describe(failure));
}

qint32 IdOfRow(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString().mid(1).toInt(); }

}  // namespace

uscDiary::uscDiary(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscDiary1"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ActiveBar1 = new QToolBar(QStringLiteral("Toolbar"), this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ActiveBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The row stands at the panel's top and is never dragged elsewhere.
    ActiveBar1->setMovable(false);
    // The face of the contacts' tool row: at the smallest screen class the
    // row holds every caption and the whole prompt of its drop-down.
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPointSizeF(8.25);
    ActiveBar1->setFont(barFont);
    const auto tool = [&](const char* name, const char* caption, const char* tip, platform::ui::Glyph glyph) {
        QAction* action = ActiveBar1->addAction(platform::ui::ToolGlyph(glyph), QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString::fromLatin1(tip));
        return action;
    };
    btnNew = tool("btnNew", "&Add", "Add new reminder", platform::ui::Glyph::Add);
    btnEdit = tool("btnEdit", "&Edit", "Edit reminder", platform::ui::Glyph::Edit);
    btnRemove = tool("btnRemove", "&Delete", "Remove reminder", platform::ui::Glyph::Delete);
    ActiveBar1->addSeparator();
    btnReports = tool("btnReports", "&Report", "Display Reports", platform::ui::Glyph::Report);
    ActiveBar1->addSeparator();
    btnDay = tool("btnDay", "&Day", "Day view", platform::ui::Glyph::Day);
    btnWeek = tool("btnWeek", "&Week", "Week view", platform::ui::Glyph::Week);
    ActiveBar1->addSeparator();
    auto* lblUnactioned = new QLabel(QStringLiteral("  Reminders to action : "), ActiveBar1);
    lblUnactioned->setObjectName(QStringLiteral("lblUnactioned"));
    ActiveBar1->addWidget(lblUnactioned);
    cmbUnactioned = new QComboBox(ActiveBar1);
    cmbUnactioned->setObjectName(QStringLiteral("cmbUnactioned"));
    cmbUnactioned->setToolTip(QStringLiteral("Reminders requiring action"));
    cmbUnactioned->setPlaceholderText(kUnactionedPrompt);
    cmbUnactioned->setMinimumContentsLength(10);
    // Room for the longest date the list holds, should the row be narrow.
    for (int month = 1; month <= 12; ++month)
        m_dateWidth = std::max(m_dateWidth, cmbUnactioned->fontMetrics().horizontalAdvance(modGeneral::FormatStoredDate(
                                                platform::ToStoredDate(QDate(2028, month, 28)))));
    ActiveBar1->addWidget(cmbUnactioned);
    // The caption's ampersand marks a mnemonic, which a label tool draws
    // rather than shows; nothing takes the focus from it.
    auto* mnuAction = new QLabel(QStringLiteral("tick box to action"), ActiveBar1);
    mnuAction->setObjectName(QStringLiteral("mnuAction"));
    mnuAction->setTextFormat(Qt::PlainText);
    ActiveBar1->addWidget(mnuAction);
    connect(ActiveBar1, &QToolBar::actionTriggered, this, &uscDiary::ToolChosen);
    connect(cmbUnactioned, &QComboBox::activated, this, &uscDiary::UnactionedChosen);

    cal1 = new DiaryCalendar(this);
    cal1->setObjectName(QStringLiteral("cal1"));
    // A click on a day: that day's week.
    connect(cal1, &DiaryCalendar::DateClick, this, [this](const QDate& date) {
        Guarded([&] {
            CloseEditor();
            m_current = date;
            PopulateWeek();
            ShowDayLists();
        });
    });
    // Any click, the arrows included: the calendar's selection, marked again.
    connect(cal1, &DiaryCalendar::Click, this, [this] {
        Guarded([&] {
            CloseEditor();
            m_current = cal1->SelectedDate();
            HighlightDates();
            PopulateWeek();
            ShowDayLists();
        });
    });

    QFont headingFont(QStringLiteral("Tahoma"));
    headingFont.setPointSizeF(8.25);
    headingFont.setBold(true);
    for (int i = 0; i < 7; ++i) {
        auto* heading = new QLabel(QStringLiteral("Day 1"), this);
        heading->setObjectName(QStringLiteral("lblDay%1").arg(i));
        heading->setFont(headingFont);
        heading->setFrameShape(QFrame::Box);
        heading->setAlignment(Qt::AlignCenter);
        heading->setAutoFillBackground(true);
        heading->installEventFilter(this);
        lblDay[static_cast<size_t>(i)] = heading;

        auto* list = new QTreeWidget(this);
        list->setObjectName(QStringLiteral("lstDay%1").arg(i));
        list->setColumnCount(1);
        list->setHeaderLabels({QStringLiteral("Reminders")});
        list->setRootIsDecorated(false);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstDay[static_cast<size_t>(i)] = list;
        // A row picked, by the mouse or by a key: the row's click, then the list's.
        platform::ui::OnClick(list, this, [this, i](QTreeWidgetItem* item) {
            ListItemClicked(i, item);
            QMetaObject::invokeMethod(
                this, [this, i] { ListClicked(i); }, Qt::QueuedConnection);
        });
        connect(list, &QTreeWidget::itemChanged, this, [this, i](QTreeWidgetItem* item, int) { ItemChanged(i, item); });
        list->viewport()->installEventFilter(this);
    }

    txtEdit = new QPlainTextEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette editPal = txtEdit->palette();
    editPal.setColor(QPalette::Base, QColor(231, 233, 216));
    txtEdit->setPalette(editPal);
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    connect(txtEdit, &QPlainTextEdit::textChanged, this, [this] {
        try {
            if (mobjReminder && mobjReminder->EditingReminder().toBool())
                mobjReminder->SetReminder(txtEdit->toPlainText());
        } catch (const platform::ComError& e) {
            // Passed over, as the design has it: the text is copied again at
            // the next change, and the save copies it once more and tells a failure.
            platform::PassedOver("uscDiary::txtEdit_Change", e);
        }
    });

    btnWeek->setEnabled(false);
    SetEditTools(false);
    resize(ToPixels(9060), ToPixels(6630));
    AddStartupPercentage(5);
}

uscDiary::~uscDiary() = default;

void uscDiary::Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        // Kept: the edge of the panel's event handlers; the failure reaches the collector.
        ShowFailure(QStringLiteral("Diary"), std::current_exception());
    }
}

int uscDiary::SelectedSlot() const { return m_current.isValid() ? m_current.dayOfWeek() % 7 : 0; }

void uscDiary::SetEditTools(bool enabled)
{
    btnRemove->setEnabled(enabled);
    btnEdit->setEnabled(enabled);
}

void uscDiary::SetCurrentDate(const QDate& date)
{
    m_current = date;
    cal1->SetSelectedDate(date);
    ShowDayLists();
    PopulateUnactionedReminders();
    HighlightDates();
    PopulateWeek();
}

bool uscDiary::EditInProgress() const { return txtEdit->isVisible(); }

void uscDiary::SetEditInProgress(bool)
{
    Guarded([&] { CloseEditor(); });
}

void uscDiary::CloseEditor()
{
    // Every way out of the editor saves what it holds; a blank text is not saved.
    if (m_closing || txtEdit->isHidden())
        return;
    m_closing = true;
    // The editor lies over its day's list: closed while it has the keyboard,
    // it leaves the keyboard to that list, not to the next control of the
    // window (a mode button, which a Space would then press).
    if (txtEdit->hasFocus())
        lstDay[static_cast<size_t>(m_editSlot)]->setFocus(Qt::OtherFocusReason);
    txtEdit->hide();
    try {
        SaveEditedReminder();
    } catch (const std::exception&) {
        m_closing = false;
        throw;
    }
    m_closing = false;
}

void uscDiary::ShowDayLists()
{
    CloseEditor();
    const int selected = SelectedSlot();
    for (int i = 0; i < 7; ++i) {
        const bool visible = !mblnDayView || i == selected;
        lblDay[static_cast<size_t>(i)]->setVisible(visible);
        lstDay[static_cast<size_t>(i)]->setVisible(visible);
    }
}

void uscDiary::PopulateWeek()
{
    platform::ui::Hourglass hourglass;
    CloseEditor();
    const auto colour = [](QLabel* label, const QColor& text, const QColor& back) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Window, back);
        label->setPalette(pal);
    };
    for (QLabel* heading : lblDay)
        colour(heading, Qt::black, QColor(231, 233, 216));
    const int s = SelectedSlot();
    colour(lblDay[static_cast<size_t>(s)], Qt::white, QColor(0, 64, 64));
    for (int i = 0; i < 7; ++i) {
        const QDate day = m_current.addDays(i - s);
        lblDay[static_cast<size_t>(i)]->setText(QString::fromLatin1(kWeekdays[i]) + platform::FormatShortDate(day));
        LoadReminderLists(i, day);
    }
    SetEditTools(false);
}

void uscDiary::LoadReminderLists(int DayNumber, const QDate& dDate)
{
    if (DayNumber < 0 || DayNumber > 6)
        return;
    CloseEditor();
    QTreeWidget* list = lstDay[static_cast<size_t>(DayNumber)];
    CReminders reminders;
    reminders.LoadForDate(platform::ToStoredDate(dDate));
    // Rows filled here are no user's ticks: the tick handler must not see them.
    m_filling = true;
    const QSignalBlocker blocker(list);
    list->clear();
    for (const auto& reminder : reminders.NewEnum()) {
        auto* row = new QTreeWidgetItem(list, {reminder->Reminder()});
        row->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(reminder->ID()));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, reminder->Actioned() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void uscDiary::SelectDay(int slot)
{
    CloseEditor();
    const QDate remembered = m_current;
    const int s = SelectedSlot();
    const QDate wanted = slot != s ? m_current.addDays(slot - s) : m_current;
    if (wanted != remembered)
        SetCurrentDate(wanted);
}

void uscDiary::MarkBold(const QDate& date, bool bold) { cal1->SetDayBold(date, bold); }

void uscDiary::HighlightDates()
{
    try {
        CloseEditor();
    } catch (const std::exception&) {
        ShowFailure(QStringLiteral("Error Highlighting Dates"), std::current_exception());
    }
    platform::ui::Hourglass hourglass;
    CReminders reminders;
    try {
        reminders.Load();
    } catch (const std::exception&) {
        ShowFailure(QStringLiteral("Error Highlighting Dates"), std::current_exception());
    }
    for (const auto& reminder : reminders.NewEnum())
        MarkBold(platform::ParseShortDate(modGeneral::FormatStoredDate(reminder->ReminderDate())), true);
}

void uscDiary::PopulateUnactionedReminders()
{
    cmbUnactioned->clear();
    try {
        CReminders reminders;
        reminders.LoadNotActioned();
        for (const auto& reminder : reminders.NewEnum())
            cmbUnactioned->addItem(modGeneral::FormatStoredDate(reminder->ReminderDate()));
    } catch (const std::exception&) {
        ShowFailure(QStringLiteral("Error Populating Unactioned Reminders"), std::current_exception());
    }
    cmbUnactioned->setCurrentIndex(-1);
}

void uscDiary::UnactionedChosen(int index)
{
    const QDate date = platform::ParseShortDate(cmbUnactioned->itemText(index));
    if (!date.isValid())
        return;
    Guarded([&] { SetCurrentDate(date); });
    cmbUnactioned->setCurrentIndex(-1);
}

void uscDiary::ToolChosen(QAction* tool)
{
    Guarded([&] {
        CloseEditor();
        if (tool == btnNew) {
            AddReminder();
        } else if (tool == btnEdit) {
            EditSelectedReminder();
        } else if (tool == btnRemove) {
            RemoveReminder();
        } else if (tool == btnReports) {
            frmDiaryReport dialog(m_current, window());
            platform::ui::RunModal(dialog);
        } else if (tool == btnDay || tool == btnWeek) {
            Setview();
            btnDay->setEnabled(!mblnDayView);
            btnWeek->setEnabled(mblnDayView);
        }
    });
}

void uscDiary::Setview()
{
    CloseEditor();
    mblnDayView = !mblnDayView;
    LayoutPanel(ToTwips(width()), ToTwips(height()));
    ShowDayLists();
}

void uscDiary::OpenEditorOn(int slot)
{
    m_editSlot = slot;
    txtEdit->setGeometry(lstDay[static_cast<size_t>(slot)]->geometry());
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
}

void uscDiary::AddReminder()
{
    platform::ui::Hourglass hourglass;
    CloseEditor();
    mobjReminder = std::make_unique<CReminder>();
    mobjReminder->BeginEdit();
    mobjReminder->SetReminderDate(platform::ToStoredDate(m_current));
    mobjReminder->SetActioned(false);
    txtEdit->clear();
    OpenEditorOn(SelectedSlot());
}

void uscDiary::EditSelectedReminder() { ListDoubleClicked(SelectedSlot()); }

void uscDiary::ListDoubleClicked(int slot)
{
    Guarded([&] {
        CloseEditor();
        if (lstDay[static_cast<size_t>(slot)]->topLevelItemCount() == 0) {
            AddReminder();
            return;
        }
        const int s = SelectedSlot();
        QTreeWidgetItem* row = lstDay[static_cast<size_t>(s)]->currentItem();
        if (!row)
            return;
        auto reminder = std::make_unique<CReminder>();
        try {
            reminder->Load(IdOfRow(row));
        } catch (const platform::ComError& e) {
            // A reminder that cannot be loaded is not edited, as the design has it.
            platform::PassedOver("uscDiary::ListDoubleClicked", e);
            return;
        }
        reminder->BeginEdit();
        mobjReminder = std::move(reminder);
        txtEdit->setPlainText(mobjReminder->Reminder());
        SetEditTools(false);
        OpenEditorOn(s);
    });
}

void uscDiary::SaveEditedReminder()
{
    if (!mobjReminder || !mobjReminder->IsEditing() || txtEdit->toPlainText().trimmed().isEmpty())
        return;
    platform::ui::Hourglass hourglass;
    if (lstDay[static_cast<size_t>(m_editSlot)]->topLevelItemCount() == 0)
        MarkBold(platform::ParseShortDate(modGeneral::FormatStoredDate(mobjReminder->ReminderDate())), true);
    mobjReminder->SetReminder(txtEdit->toPlainText());
    mobjReminder->ApplyEdit();
    LoadReminderLists(SelectedSlot(), m_current);
    hourglass.Restore();
    PopulateUnactionedReminders();
    QTreeWidget* list = lstDay[static_cast<size_t>(SelectedSlot())];
    if (mlngSelectedIndex >= 1 && mlngSelectedIndex <= list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(mlngSelectedIndex - 1));
        SetEditTools(true);
        list->setFocus();
    }
}

void uscDiary::ItemChanged(int slot, QTreeWidgetItem* item)
{
    if (m_filling || !item)
        return;
    // Only a change of the tick counts; the stored flag is inverted from its
    // stored value, so list and table stay in step.
    Guarded([&] {
        CloseEditor();
        QTreeWidget* list = lstDay[static_cast<size_t>(slot)];
        list->setCurrentItem(item);
        ToggleActioned(slot);
    });
    // The week may be reloaded: not from inside the list's own notification.
    QMetaObject::invokeMethod(
        this, [this, slot] { Guarded([&] { SelectDay(slot); }); }, Qt::QueuedConnection);
}

void uscDiary::ToggleActioned(int slot)
{
    QTreeWidgetItem* row = lstDay[static_cast<size_t>(slot)]->currentItem();
    if (!row)
        return;
    CReminder reminder;
    reminder.Load(IdOfRow(row));
    reminder.BeginEdit();
    reminder.SetActioned(!reminder.Actioned());
    reminder.ApplyEdit();
    PopulateUnactionedReminders();
}

void uscDiary::RemoveReminder()
{
    CloseEditor();
    const int s = SelectedSlot();
    QTreeWidget* list = lstDay[static_cast<size_t>(s)];
    QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    const int rowsBefore = list->topLevelItemCount();
    CReminder reminder;
    reminder.Load(IdOfRow(row));
    reminder.BeginEdit();
    reminder.Delete();
    reminder.ApplyEdit();
    if (rowsBefore == 1)
        MarkBold(m_current, false);
    PopulateWeek();
    PopulateUnactionedReminders();
    if (list->topLevelItemCount() > 0)
        SetEditTools(true);
}

void uscDiary::ListItemClicked(int slot, QTreeWidgetItem* item)
{
    SetEditTools(true);
    mlngSelectedIndex = 0;
    mlngSelectedIndex = lstDay[static_cast<size_t>(slot)]->indexOfTopLevelItem(item) + 1;
}

void uscDiary::ListClicked(int slot)
{
    QTreeWidget* list = lstDay[static_cast<size_t>(slot)];
    if (list->topLevelItemCount() > 0 && list->currentItem())
        mlngSelectedIndex = list->indexOfTopLevelItem(list->currentItem()) + 1;
    Guarded([&] { SelectDay(slot); });
    if (list->topLevelItemCount() == 0 || mlngSelectedIndex == 0)
        return;
    if (mlngSelectedIndex <= list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(mlngSelectedIndex - 1));
        SetEditTools(true);
    }
}

bool uscDiary::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEdit) {
        if (EditorEvent(*event))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (DoubleClickOn(watched))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (ReleaseOn(watched, *static_cast<QMouseEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool uscDiary::EditorEvent(QEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<QKeyEvent&>(event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            Guarded([&] { CloseEditor(); });
            return true;
        }
    } else if (event.type() == QEvent::FocusOut) {
        const auto& focus = static_cast<QFocusEvent&>(event);
        // A pop-up (the editor's own menu) is no way out of the edit.
        if (focus.reason() != Qt::PopupFocusReason && txtEdit->isVisible())
            Guarded([&] { CloseEditor(); });
    }
    return false;
}

bool uscDiary::DoubleClickOn(QObject* watched)
{
    for (int i = 0; i < 7; ++i) {
        if (watched == lstDay[static_cast<size_t>(i)]->viewport()) {
            // The first click has moved the selected date to this list's day.
            m_doubleClicked = watched;
            Guarded([&] { SelectDay(i); });
            ListDoubleClicked(i);
            return true;
        }
    }
    return false;
}

bool uscDiary::ReleaseOn(QObject* watched, const QMouseEvent& release)
{
    // The release that ends a double-click is no click of the list: the
    // list's click would close the editor the double-click has just opened.
    if (watched == std::exchange(m_doubleClicked, nullptr))
        return true;
    for (int i = 0; i < 7; ++i) {
        if (watched == lblDay[static_cast<size_t>(i)]) {
            Guarded([&] {
                CloseEditor();
                SelectDay(i);
            });
            return false;
        }
        if (watched == lstDay[static_cast<size_t>(i)]->viewport()) {
            // A click below the rows is the list's click alone (a click on a
            // row comes with the row's own click, above).
            if (!lstDay[static_cast<size_t>(i)]->indexAt(release.position().toPoint()).isValid())
                QMetaObject::invokeMethod(
                    this, [this, i] { ListClicked(i); }, Qt::QueuedConnection);
            return false;
        }
    }
    return false;
}

void uscDiary::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The panel is left (another view shown, the window closing or ending):
    // an open edit is saved, as when the editor loses the focus. A window
    // minimised by the desktop is not left.
    if (!event->spontaneous())
        Guarded([&] { CloseEditor(); });
}

void uscDiary::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Guarded([&] { LayoutPanel(ToTwips(width()), ToTwips(height())); });
}

void uscDiary::FitToolRow()
{
    // A tool bar puts the tools it has no room for behind its overflow
    // button, whose menu lists only the buttons: the drop-down and the labels
    // would be out of reach. Every tool keeps its picture and its caption;
    // where the row is too wide, the captions go under the pictures, and then
    // the drop-down narrows towards the width of its dates (its prompt cut
    // short with an ellipsis).
    const auto narrowList = [this](int listWidth) {
        QStyleOptionComboBox option;
        option.initFrom(cmbUnactioned);
        option.rect = QRect(0, 0, listWidth, cmbUnactioned->sizeHint().height());
        const QRect field = cmbUnactioned->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxEditField, cmbUnactioned);
        cmbUnactioned->setFixedWidth(listWidth);
        cmbUnactioned->setPlaceholderText(
            cmbUnactioned->fontMetrics().elidedText(kUnactionedPrompt, Qt::ElideRight, field.width() - 2));
        ActiveBar1->layout()->invalidate();
    };
    cmbUnactioned->setMinimumWidth(0);
    cmbUnactioned->setMaximumWidth(QWIDGETSIZE_MAX);
    cmbUnactioned->setPlaceholderText(kUnactionedPrompt);
    for (const Qt::ToolButtonStyle style : {Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextUnderIcon}) {
        ActiveBar1->setToolButtonStyle(style);
        ActiveBar1->layout()->invalidate();
        if (ActiveBar1->sizeHint().width() <= width())
            return;
    }
    const int whole = cmbUnactioned->sizeHint().width();
    QStyleOptionComboBox option;
    option.initFrom(cmbUnactioned);
    const int dates = cmbUnactioned->style()
                          ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                             QSize(m_dateWidth, cmbUnactioned->fontMetrics().height()), cmbUnactioned)
                          .width();
    narrowList(dates);
    // What room the row has left goes to the prompt.
    const int spare = width() - ActiveBar1->sizeHint().width();
    if (spare > 0)
        narrowList(std::min(whole, dates + spare));
}

void uscDiary::LayoutPanel(int widthTwips, int heightTwips)
{
    CloseEditor();
    FitToolRow();
    const int barHeight = ToTwips(ActiveBar1->sizeHint().height());
    ActiveBar1->setGeometry(0, 0, width(), ToPixels(barHeight));
    ReminderLayout::Input in;
    in.width = widthTwips;
    in.height = heightTwips;
    in.innerTop = barHeight;
    in.innerHeight = heightTwips - barHeight;
    in.dayView = mblnDayView;
    in.calendarLeft = ToTwips(cal1->x());
    in.calendarRows = m_calendarRows;
    in.calendarColumns = m_calendarColumns;
    for (int i = 0; i < 7; ++i) {
        const QRect h = lblDay[static_cast<size_t>(i)]->geometry();
        const QRect l = lstDay[static_cast<size_t>(i)]->geometry();
        in.headings[static_cast<size_t>(i)] =
            QRect(ToTwips(h.x()), ToTwips(h.y()) - barHeight, ToTwips(h.width()), ToTwips(h.height()));
        in.lists[static_cast<size_t>(i)] =
            QRect(ToTwips(l.x()), ToTwips(l.y()) - barHeight, ToTwips(l.width()), ToTwips(l.height()));
    }
    auto r = ReminderLayout::Compute(in);
    // Rounding the rows up can leave the last row of months below the
    // panel's edge, cut in half: only rows that fit whole are shown.
    while (r.full && r.calendarRows > 1 && r.calendarTop + r.CalendarHeight() > heightTwips)
        --r.calendarRows;
    m_calendarRows = r.calendarRows;
    m_calendarColumns = r.calendarColumns;
    const auto px = [barHeight](const QRect& t) {
        return QRect(ToPixels(t.x()), ToPixels(t.y() + barHeight), ToPixels(t.width()), ToPixels(t.height()));
    };
    // The calendar shows its rows and columns of months side by side.
    cal1->SetMonthRows(r.calendarRows);
    cal1->SetMonthColumns(r.calendarColumns);
    cal1->setGeometry(ToPixels(r.calendarLeft), ToPixels(r.calendarTop), ToPixels(r.CalendarWidth()),
                      ToPixels(r.CalendarHeight()));
    if (!r.full)
        return;
    for (int i = 0; i < 7; ++i) {
        lblDay[static_cast<size_t>(i)]->setGeometry(px(r.headings[static_cast<size_t>(i)]));
        lstDay[static_cast<size_t>(i)]->setGeometry(px(r.lists[static_cast<size_t>(i)]));
        lstDay[static_cast<size_t>(i)]->setColumnWidth(0, ToPixels(r.columnWidth));
    }
    txtEdit->setGeometry(lstDay[static_cast<size_t>(SelectedSlot())]->geometry());
    HighlightDates();
}
