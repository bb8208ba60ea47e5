#include "shell/frmMain.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CCollections.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "data/CollectionType.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "diary/uscContacts.h"
#include "diary/uscDiary.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/html/PageView.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ToolBands.h"
#include "session/AppIcon.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "shell/FirstScreen.h"
#include "shell/MainCommands.h"
#include "shell/MainMenuBar.h"
#include "shell/ModeButtonStrip.h"
#include "shell/OrderByList.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modProgramStart.h"
#include "shell/modSpreadsheetCommands.h"
#include "shell/modWindows.h"
#include "shell/uscMainTitleBar.h"
#include "tools/CVZGenericBox.h"
#include "web/uscOpening.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ToPixels;

namespace {

frmMain* g_instance = nullptr;
bool (*g_aboutHandler)(frmMain&) = nullptr;

}  // namespace

frmMain::frmMain(QWidget* parent, bool hiddenPanelsLater) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    g_instance = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Railkeep"));
    setWindowIcon(QIcon(ProgramIcon(64)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    uscMainTitleBar1 = new uscMainTitleBar(this);
    outer->addWidget(uscMainTitleBar1);

    m_commands = std::make_unique<MainCommands>(*this);
    ActiveBar1 = new platform::ui::ToolBands(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    MainMenuBar::Build(*ActiveBar1);
    outer->addWidget(ActiveBar1->MenuBar());
    outer->addWidget(ActiveBar1->ToolBar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    m_modes = new ModeButtonStrip(this);
    body->addWidget(m_modes->Strip());

    picBorder = new QWidget(this);
    picBorder->setObjectName(QStringLiteral("picBorder"));
    body->addWidget(picBorder, 1);

    picWelcome = new QWidget(picBorder);
    picWelcome->setObjectName(QStringLiteral("picWelcome"));
    imgSplash = new QLabel(picWelcome);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    const QImage splash = FirstScreen::TakeWelcomePicture();
    imgSplash->setPixmap(splash.isNull() ? ProgramIcon(160) : QPixmap::fromImage(splash));
    imgSplash->adjustSize();
    lblName = new QLabel(picWelcome);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setTextFormat(Qt::PlainText);
    lblName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblName->setWordWrap(true);
    QFont welcomeFont = lblName->font();
    welcomeFont.setPointSizeF(welcomeFont.pointSizeF() * 1.15);
    lblName->setFont(welcomeFont);

    uscCollections1 = new uscCollections(picBorder);

    picDetails = new QWidget(picBorder);
    picDetails->setObjectName(QStringLiteral("picDetails"));
    auto* detailsLayout = new QVBoxLayout(picDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    ssMain = new QSplitter(Qt::Horizontal, picDetails);
    ssMain->setObjectName(QStringLiteral("ssMain"));
    uscHTMLScroller1 = new uscHTMLScroller(ssMain);
    uscItemForm1 = new uscItemForm(ssMain);
    ssMain->addWidget(uscHTMLScroller1);
    ssMain->addWidget(uscItemForm1);
    ssMain->setStretchFactor(1, 1);
    detailsLayout->addWidget(ssMain);

    if (!hiddenPanelsLater)
        MakeHiddenPanels();

    uscHTMLScroller1->SetSaveQuestion(
        [this](std::function<void()> again) { return CheckIfItemNeedsSaved(std::move(again)); });

    connect(uscMainTitleBar1, &uscMainTitleBar::CloseClicked, this, &QWidget::close);
    connect(uscMainTitleBar1, &uscMainTitleBar::MinimisedClicked, this, &QWidget::showMinimized);
    connect(uscMainTitleBar1, &uscMainTitleBar::NormalClicked, this, &QWidget::showNormal);
    connect(uscCollections1, &uscCollections::CollectionSelected, this, [this](long id) { OpenCollection(id); });
    connect(uscHTMLScroller1, &uscHTMLScroller::ItemClicked, this, [this](long id, bool) { ShowItem(id); });
    connect(uscItemForm1, &uscItemForm::Changed, this, [this] { uscItemForm1->EnableApply(true); });
    connect(uscItemForm1, &uscItemForm::Saved, this, &frmMain::OnItemSaved);
    connect(uscItemForm1, &uscItemForm::ApplyEnabledChanged, this, [this](bool enabled) {
        ActiveBar1->SetEnabled(QStringLiteral("btnApply"), enabled);
        ActiveBar1->SetEnabled(QStringLiteral("cmbOrderBy"), !enabled);
    });
    connect(m_modes, &ModeButtonStrip::Pressed, this, &frmMain::PressModeButton);
    connect(m_modes->About(), &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
    connect(ActiveBar1, &platform::ui::ToolBands::ToolClicked, this, &frmMain::ActiveBar1_Click);
    connect(ActiveBar1, &platform::ui::ToolBands::ComboChanged, this, [this](const QString&) { cmbOrderBy_Change(); });

    qApp->installEventFilter(this);
    FormLoad();
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    if (g_instance == this)
        g_instance = nullptr;
}

frmMain* frmMain::Instance() { return g_instance; }

void frmMain::AdoptSession(std::unique_ptr<Session> session)
{
    m_session = std::move(session);
    if (m_session)
        m_session->Install();
}

Session& frmMain::RunSession() { return m_session ? *m_session : Session::Current(); }

void frmMain::SetAboutHandler(bool (*handler)(frmMain&)) { g_aboutHandler = handler; }

QStringList frmMain::PageKeys() const { return ActiveBar1->BandToolNames(QStringLiteral("Pages")); }

void frmMain::ChooseItem(long itemId, bool ignoreBookmark)
{
    uscHTMLScroller1->ForceChooseItem(itemId, ignoreBookmark);
}

void frmMain::SetItemListWidth(int pixels)
{
    const QList<int> sizes = ssMain->sizes();
    const int total = std::max(1, sizes.value(0) + sizes.value(1));
    ssMain->setSizes({pixels, std::max(0, total - pixels)});
}

void frmMain::SetCaption(const QString& caption) { uscMainTitleBar1->SetCaption(caption); }

QString frmMain::Caption() const { return uscMainTitleBar1->Caption(); }

void frmMain::RefreshLookup(const QString& table)
{
    static const std::pair<const char*, void (uscItemForm::*)()> kLists[] = {
        {"Category", &uscItemForm::PopulateCategory}, {"SubCategory", &uscItemForm::PopulateSubCategory},
        {"Medium", &uscItemForm::PopulateMedium},     {"Location", &uscItemForm::PopulateLocation},
        {"Artist", &uscItemForm::PopulateArtist},
    };
    for (const auto& [name, populate] : kLists)
        if (table == QLatin1String(name))
            (uscItemForm1->*populate)();
}

void frmMain::RefreshContactGroups()
{
    // Panels not made yet read the groups when they are.
    if (uscContacts1)
        uscContacts1->LoadGroups();
}

// The three panels cost a good part of the start-up (tool bars with their
// pictures, the diary's calendar) and none shows on the welcome page.
void frmMain::MakeHiddenPanels()
{
    if (uscDiary1)
        return;
    uscDiary1 = new uscDiary(picBorder);
    uscContacts1 = new uscContacts(picBorder);
    uscOpening1 = new uscOpening(picBorder);
    for (QWidget* panel :
         {static_cast<QWidget*>(uscDiary1), static_cast<QWidget*>(uscContacts1), static_cast<QWidget*>(uscOpening1)})
        panel->hide();
    static bool webCloserRegistered = false;
    if (!webCloserRegistered) {
        webCloserRegistered = true;
        // Close-down ends a dialog of the web page control that is still up and stops its loading.
        modGeneral::RegisterSecondaryWindowCloser("uscOpening1", [] {
            if (frmMain* main = frmMain::Instance(); main && main->uscOpening1)
                main->uscOpening1->Unload();
        });
    }
    connect(uscContacts1, &uscContacts::EmailSelected, this, &frmMain::OnEmailSelected);
    connect(uscContacts1, &uscContacts::WebPage, this, &frmMain::OnWebPage);
    LayoutViews();
}

void frmMain::FormLoad()
{
    try {
        m_currentMode = -1;
        uscMainTitleBar1->SetCaption(QStringLiteral("Railkeep"));
        uscCollections1->hide();
        picDetails->hide();
        for (QWidget* panel : {static_cast<QWidget*>(uscDiary1), static_cast<QWidget*>(uscContacts1),
                               static_cast<QWidget*>(uscOpening1)})
            if (panel)
                panel->hide();
        m_welcomeText = QStringLiteral("Welcome to Railkeep.\r\nTo start, select one of the buttons on the left.\r\n"
                                       "For assistance select the 'Help' button.");
        lblName->setText(m_welcomeText);
        PopulateName();
        ActiveBar1->SetEnabled(QStringLiteral("btnApply"), false);
        if (QComboBox* combo = ActiveBar1->Combo(QStringLiteral("cmbOrderBy")))
            combo->setCurrentIndex(-1);
        // No collection is open yet: nothing can be added, ordered or searched.
        if (Session::Current().NoCollectionMark)
            modGeneral::DisableNoCollectionMenus();
        uscCollections1->LoadPage();
        m_modes->ShowCaptions();
        picWelcome->show();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("Form_Load"), e.Description());
    }
}

void frmMain::PopulateName()
{
    try {
        const QString today = platform::ToStoredDate(platform::Today());
        platform::db::Recordset rs = ShellQueries::DueReminders(*modDatabase::SharedConnection(), today);
        const int count = rs.RecordCount();
        QString text = lblName->text();
        if (count == 1)
            text += QStringLiteral(
                "\r\n\r\nYou have 1 unactioned reminder. To action this reminder select the Diary button.");
        else if (count > 1)
            text += QStringLiteral(
                        "\r\n\r\nYou have %1 unactioned reminders. To action these reminders select the Diary button.")
                        .arg(count);
        lblName->setText(text);
    } catch (const platform::ComError& e) {
        // The welcome text lacks the reminder line when the reminders cannot
        // be read: the design ends the procedure without a word to the collector.
        platform::PassedOver("frmMain::PopulateName", e);
    }
}

QWidget* frmMain::VisibleView() const
{
    for (QWidget* v : {picWelcome, static_cast<QWidget*>(uscCollections1), picDetails, static_cast<QWidget*>(uscDiary1),
                       static_cast<QWidget*>(uscContacts1), static_cast<QWidget*>(uscOpening1)})
        if (v && v->isVisibleTo(const_cast<frmMain*>(this)))
            return v;
    return nullptr;
}

void frmMain::ShowOnly(QWidget* view)
{
    for (QWidget* v : {picWelcome, static_cast<QWidget*>(uscCollections1), picDetails, static_cast<QWidget*>(uscDiary1),
                       static_cast<QWidget*>(uscContacts1), static_cast<QWidget*>(uscOpening1)})
        if (v && v != view)
            v->hide();
    if (view)
        view->show();
}

void frmMain::PressModeButton(int index)
{
    if (index == m_currentMode || index < 0 || index > 7)
        return;
    if (CheckIfItemNeedsSaved([self = QPointer<frmMain>(this), index] {
            if (self)
                self->PressModeButton(index);
        }) == modGeneral::Answer::Cancel) {
        KeepModeButtons();
        return;
    }
    // Help and Exit change neither the current collection type nor the filter.
    if (index != Help && index != Exit)
        ResetForMode(index);
    try {
        if (!ShowMode(index))
            return;
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("cmdButton_Click"), e.Description());
    }
    m_currentMode = index;
}

void frmMain::KeepModeButtons()
{
    if (m_currentMode >= 0)
        m_modes->SetDown(m_currentMode);
    else
        m_modes->ReleaseAll();
}

void frmMain::ResetForMode(int index)
{
    platform::ui::Hourglass busy;
    if (Session::Current().ItemFilter)
        Session::Current().ItemFilter->ClearFilter();
    Session::Current().CurrentCollectionType = index;
    modWindows::FreeTextMatchesFound = false;
    imgSplash->hide();
    lblName->hide();
}

bool frmMain::ShowMode(int index)
{
    switch (index) {
    case Inventory:
    case Spotting:
        ShowCollectionsMode(index);
        return true;
    case Layouts:
        modGeneral::GetCollections();
        ShowOnly(picWelcome);
        modGeneral::ApplyModeSettings(index);
        OpenCollection(14);
        picWelcome->hide();
        return true;
    case Diary:
        ShowDiaryMode();
        return true;
    case Contacts:
        ShowContactsMode();
        return true;
    case WWW:
        MakeHiddenPanels();
        uscMainTitleBar1->SetCaption(QStringLiteral("Railkeep - WWW"));
        ShowOnly(uscOpening1);
        if (uscOpening1->CurrentURL().isEmpty())
            uscOpening1->GoHome();
        return true;
    case Help:
        modGeneral::OpenHelpFile(QStringLiteral("Railkeeper.html"));
        KeepModeButtons();
        return false;
    case Exit:
        if (!close())
            KeepModeButtons();
        return false;
    default:
        return true;
    }
}

void frmMain::ShowCollectionsMode(int index)
{
    modGeneral::GetCollections();
    ShowOnly(nullptr);
    modGeneral::ApplyModeSettings(index);
    // The open collection is not among this mode's collections: it is
    // closed, so that nothing is added to a collection no view shows.
    const Session& session = Session::Current();
    const bool openHere =
        session.CollectionList && session.CollectionList->Item(QStringLiteral("C%1").arg(session.CurrentCollectionID));
    if (!session.NoCollectionMark && !openHere)
        modGeneral::CloseCurrentCollection();
    else if (!session.NoCollectionMark)
        SelectOrderEntry();  // the combo shows the order the mode set
    uscCollections1->PopulateCollections(Session::Current().CurrentCollectionType);
    uscMainTitleBar1->SetCaption(QStringLiteral("Railkeep") + modGeneral::TitleSuffix(index));
    uscCollections1->show();
    PrepareItemViewsWhenIdle();
}

void frmMain::ShowDiaryMode()
{
    MakeHiddenPanels();
    uscMainTitleBar1->SetCaption(QStringLiteral("Railkeep - Diary"));
    ShowOnly(nullptr);
    uscDiary1->SetCurrentDate(platform::Today());
    uscDiary1->show();
    uscDiary1->HighlightDates();
}

void frmMain::ShowContactsMode()
{
    MakeHiddenPanels();
    uscMainTitleBar1->SetCaption(QStringLiteral("Railkeep - Contacts"));
    ShowOnly(nullptr);
    uscContacts1->SetMessage();
    uscContacts1->LoadGroups();
    uscContacts1->LoadNames(0);
    uscContacts1->show();
    uscContacts1->SetGridColumnWidth();
}

void frmMain::OpenCollection(long collectionId)
{
    // The views get the opening's pages and first item as one script each,
    // and its many small reads are one read of the catalogue.
    platform::html::PageView::Hold hold;
    platform::db::ReadScope reads(modDatabase::SharedConnection());
    // Start-up leaves the item views' pages until after the first paint.
    modGeneral::EnsureMainControlsInitialised();
    Session::Current().CurrentCollectionID = collectionId;
    Session::Current().BusyMark = true;
    try {
        Session::Current().NoCollectionMark = false;
        // The form's pages are made afresh for the collection: the item shown
        // before is neither shown nor current until an item of this one is.
        mobjCurrentItem.reset();
        std::shared_ptr<CItem> none;
        uscItemForm1->Use(none);
        uscItemForm1->Initialise();
        modGeneral::LoadCaptionSet();
        FillOrderByList();
        modGeneral::SetLookupCaptions();
        uscItemForm1->PopulateData();
        QString title = QStringLiteral("Railkeep") + modGeneral::TitleSuffix(Session::Current().CurrentCollectionType);
        if (Session::Current().CurrentCollectionType != CollectionType::Layouts) {
            auto collection = Session::Current().CollectionList
                                  ? Session::Current().CollectionList->Item(QStringLiteral("C%1").arg(collectionId))
                                  : nullptr;
            if (!collection)
                throw platform::ComError(5, QStringLiteral("RailkeepApp"),
                                         QStringLiteral("The collection is not in the collection list."));
            title += QStringLiteral(" [") + collection->CollectionName() + QStringLiteral("]");
        }
        uscMainTitleBar1->SetCaption(title);
        Session::Current().ItemsOrganisedMark = false;
        modGeneral::SetMainMode();
        // Whichever road led here (a mode button, the collections browser
        // reached from the menu before any mode), the list and form are the
        // one view on show: no other view shows through between them.
        ShowOnly(picDetails);
        Session::Current().BusyMark = false;
    } catch (const platform::ComError& e) {
        Session::Current().BusyMark = false;
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("uscCollections1_CollectionSelected"),
                                      e.Description());
    }
}

void frmMain::ShowItem(long itemId)
{
    platform::ui::Hourglass busy;
    platform::db::ReadScope reads(modDatabase::SharedConnection());
    try {
        auto item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(itemId), true, true);
        item->BeginEdit();
        mobjCurrentItem = item;
    } catch (const platform::ComError& e) {
        // The list marks the item the form shows, before anything is said:
        // the one shown before when the chosen one could not be read, or
        // none (the form then shows none).
        uscHTMLScroller1->MarkItem(mobjCurrentItem ? mobjCurrentItem->ID() : 0);
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("uscHTMLScroller1_ItemClicked"),
                                      e.Description());
        return;
    }
    // The list's view has been sent its page (the scroller sends it before
    // it tells of the choice) and draws it while the form is filled here, in
    // the same turn: the form's page follows the list's at once, and the two
    // show together.
    m_itemForForm = mobjCurrentItem;
    ShowItemInForm();
}

void frmMain::ShowItemInForm()
{
    const std::shared_ptr<CItem> item = std::exchange(m_itemForForm, nullptr);
    if (!item || item != mobjCurrentItem)
        return;
    // The form is filled without letting window messages run, so the window
    // needs no disabling (which walks every widget) for it.
    platform::ui::Hourglass busy;
    platform::html::PageView::Hold hold;
    platform::db::ReadScope reads(modDatabase::SharedConnection());
    try {
        uscItemForm1->Use(mobjCurrentItem);
    } catch (const platform::ComError& e) {
        uscHTMLScroller1->MarkItem(mobjCurrentItem ? mobjCurrentItem->ID() : 0);
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("uscHTMLScroller1_ItemClicked"),
                                      e.Description());
    }
}

modGeneral::Answer frmMain::CheckIfItemNeedsSaved(std::function<void()> again)
{
    using modGeneral::Answer;
    // The item chosen last is in its form before it is asked about.
    ShowItemInForm();
    // The item as its form's page shows it, up to the last key typed. While
    // the page is asked for keys it has not passed on yet, the step waits
    // and is taken again once they are in; while a save waits, it is held.
    if (mobjCurrentItem && !uscItemForm1->TakePageEdits(std::move(again)))
        return Answer::Cancel;
    if (!mobjCurrentItem || !mobjCurrentItem->IsDirty())
        return Answer::No;
    Answer answer = modGeneral::AnswerOf(CVZGenericBox::Instance().GenericBox(
        QStringLiteral("Warning"),
        QStringLiteral("Do you want to save changes to item '") + mobjCurrentItem->Title() + QStringLiteral("'?"),
        modGeneral::FormColour(), true, true, false, true));
    if (answer == Answer::Yes) {
        if (uscItemForm1->CheckConstraints()) {
            try {
                mobjCurrentItem->ApplyEdit();
            } catch (const platform::ComError& e) {
                // The collector stays on the item: nothing is lost.
                modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("CheckIfItemNeedsSaved"),
                                              e.Description());
                answer = Answer::Cancel;
            }
        } else {
            answer = Answer::Cancel;
        }
    } else if (answer == Answer::No) {
        mobjCurrentItem->CancelEdit();
    }
    if (answer != Answer::Cancel) {
        uscItemForm1->EnableApply(false);
        mobjCurrentItem->BeginEdit();
    }
    if (answer == Answer::Yes)
        RelistAfterSave();
    return answer;
}

void frmMain::RelistAfterSave()
{
    // The saved item's title and genre show in the item list as Apply shows
    // them: the page is written again once the move the question was asked
    // for has been made, and the item then current is marked.
    uscItemForm1->SetRefreshScroller(false);
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<frmMain>(this)] {
            if (!self || Session::Current().NoCollectionMark || modGeneral::CurrentPageKey().isEmpty())
                return;
            modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
            if (self->mobjCurrentItem)
                self->uscHTMLScroller1->MarkItem(self->mobjCurrentItem->ID());
        },
        Qt::QueuedConnection);
}

void frmMain::OnItemSaved()
{
    modGeneral::ForgetLastImport();
    if (!uscItemForm1->TitleOrGenreChanged() || !mobjCurrentItem)
        return;
    setEnabled(false);
    modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
    uscHTMLScroller1->ForceChooseItem(mobjCurrentItem->ID(), false);
    setEnabled(true);
}

void frmMain::OnEmailSelected(bool, const QString& address)
{
    if (modGeneral::LogonToMail())
        modGeneral::ComposeMail(address, QString(), QString(), QString(), QString(), QString());
}

void frmMain::OnWebPage(bool, const QString& webPage)
{
    MakeHiddenPanels();
    uscOpening1->SetCurrentURL(webPage);
    m_modes->Button(WWW)->setChecked(true);
    uscOpening1->LoadPage(webPage);
}

void frmMain::cmdAbout_Click() { ShowAboutBox(); }

void frmMain::ShowAboutBox()
{
    if (g_aboutHandler && g_aboutHandler(*this)) {
        Session::Current().BusyMark = false;
        close();
    }
}

int frmMain::OrderCodeForField(const QString& fieldName) { return OrderByList::CodeForField(fieldName); }

int frmMain::OrderPositionForType(int collectionType, int orderCode)
{
    return OrderByList::PositionForType(collectionType, orderCode);
}

void frmMain::FillOrderByList() { OrderByList::Fill(ActiveBar1->Combo(QStringLiteral("cmbOrderBy"))); }

void frmMain::SelectOrderEntry() { OrderByList::SelectCurrent(ActiveBar1->Combo(QStringLiteral("cmbOrderBy"))); }

void frmMain::ClearOrderList() { OrderByList::Clear(ActiveBar1->Combo(QStringLiteral("cmbOrderBy"))); }

void frmMain::cmbOrderBy_Change() { OrderByList::TakeChoice(ActiveBar1->Combo(QStringLiteral("cmbOrderBy"))); }

// The collections browser is a web page: once it shows, the web engine runs
// anyway, and the item list's and item form's pages are made while the
// collector chooses, instead of at the choice. Start-up leaves them until
// here: nobody needs them before a collection is chosen.
void frmMain::PrepareItemViewsWhenIdle()
{
    QTimer::singleShot(0, this, [this] {
        modGeneral::EnsureMainControlsInitialised();
        if (uscHTMLScroller1 && !uscHTMLScroller1->View())
            uscHTMLScroller1->PrepareView();
        if (uscItemForm1 && !uscItemForm1->ItemView())
            uscItemForm1->PrepareView();
    });
}

void frmMain::ActiveBar1_Click(const QString& toolName)
{
    if (Session::Current().LoadingMark || Session::Current().BusyMark)
        return;
    // A command works on the item its form shows.
    ShowItemInForm();
    Session::Current().BusyMark = true;
    bool failed = true;
    QString failure;
    try {
        m_commands->Run(toolName);
        failed = false;
    } catch (const platform::ComError& e) {
        failure = e.Description();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    Session::Current().BusyMark = false;
    if (failed) {
        // The command is abandoned; the window works again.
        setEnabled(true);
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("ActiveBar1_Click"), failure);
    }
}

bool frmMain::QueryClose()
{
    if (Session::Current().LoadingMark || Session::Current().BusyMark)
        return false;
    return CheckIfItemNeedsSaved([self = QPointer<frmMain>(this)] {
               if (self)
                   self->close();
           }) != modGeneral::Answer::Cancel;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!QueryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The diary's open edit is saved while the catalogue is still there to
    // take it; the panel reports a failure itself.
    if (uscDiary1)
        uscDiary1->SetEditInProgress(false);
    modGeneral::CloseDown();
    QCoreApplication::quit();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutViews();
    m_modes->Layout(*this);
}

void frmMain::LayoutViews()
{
    const int top = ToPixels(200);
    const QRect area(0, top, std::max(0, picBorder->width() - ToPixels(200)),
                     std::max(0, picBorder->height() - ToPixels(400)));
    for (QWidget* v : {picDetails, static_cast<QWidget*>(uscCollections1), static_cast<QWidget*>(uscOpening1),
                       static_cast<QWidget*>(uscDiary1), static_cast<QWidget*>(uscContacts1), picWelcome})
        if (v)
            v->setGeometry(area);
    // The welcome page: the picture centred with the text under it.
    const int textHeight = lblName->heightForWidth(imgSplash->width() + ToPixels(3000));
    imgSplash->move((picWelcome->width() - imgSplash->width()) / 2,
                    std::max(0, (picWelcome->height() - (textHeight + imgSplash->height())) / 2));
    lblName->setGeometry(imgSplash->x() - ToPixels(1500), imgSplash->y() + imgSplash->height() + ToPixels(200),
                         imgSplash->width() + ToPixels(3000), std::max(textHeight, 40));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (m_itemForForm && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        ShowItemInForm();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this)
        return QWidget::eventFilter(watched, event);
    // Keys are dropped while lists are built, and while the item browser shows
    // an empty list; the diary, contacts and web views keep their keys.
    if (Session::Current().LoadingMark || (Session::Current().NoItemsMark && picDetails->isVisible()))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ActiveBar1->HandleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
