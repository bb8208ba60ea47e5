#include "shell/frmMain.h"

#include "charts/CollectionChartsWindow.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CCaptionSet.h"
#include "data/CCollections.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "data/CollectionType.h"
#include "data/ItemListQueries.h"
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
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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

const char* const kModeCaptions[] = {"Inventory", "Layouts", "Spotting", "Diary", "Contacts", "WWW", "Help", "Exit"};

// The mode buttons' pictures: a glyph per mode on a badge, in the three looks
// the buttons take (normal, pressed, pointed at).
QPixmap ModeGlyph(int index, const QColor& badge, const QColor& ink, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(badge);
    p.setPen(QPen(ink, 1.5));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    p.setPen(QPen(ink, size / 14.0));
    const qreal s = size;
    switch (index) {
    case 0:  // inventory: a stack of boxes
        p.drawRect(QRectF(s * 0.22, s * 0.52, s * 0.26, s * 0.22));
        p.drawRect(QRectF(s * 0.52, s * 0.52, s * 0.26, s * 0.22));
        p.drawRect(QRectF(s * 0.37, s * 0.26, s * 0.26, s * 0.22));
        break;
    case 1:  // layouts: an oval of track
        p.drawEllipse(QRectF(s * 0.18, s * 0.3, s * 0.64, s * 0.4));
        p.drawEllipse(QRectF(s * 0.26, s * 0.38, s * 0.48, s * 0.24));
        break;
    case 2:  // spotting: binoculars
        p.drawEllipse(QRectF(s * 0.2, s * 0.42, s * 0.24, s * 0.24));
        p.drawEllipse(QRectF(s * 0.56, s * 0.42, s * 0.24, s * 0.24));
        p.drawLine(QPointF(s * 0.44, s * 0.5), QPointF(s * 0.56, s * 0.5));
        break;
    case 3:  // diary: a calendar page
        p.drawRect(QRectF(s * 0.25, s * 0.28, s * 0.5, s * 0.46));
        p.drawLine(QPointF(s * 0.25, s * 0.4), QPointF(s * 0.75, s * 0.4));
        break;
    case 4:  // contacts: a person
        p.drawEllipse(QRectF(s * 0.4, s * 0.24, s * 0.2, s * 0.2));
        p.drawArc(QRectF(s * 0.28, s * 0.48, s * 0.44, s * 0.4), 0, 180 * 16);
        break;
    case 5:  // web: a globe
        p.drawEllipse(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52));
        p.drawEllipse(QRectF(s * 0.38, s * 0.24, s * 0.24, s * 0.52));
        p.drawLine(QPointF(s * 0.24, s * 0.5), QPointF(s * 0.76, s * 0.5));
        break;
    case 6: {  // help: a question mark
        QFont f;
        f.setBold(true);
        f.setPixelSize(static_cast<int>(s * 0.5));
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:  // exit: a door
        p.drawRect(QRectF(s * 0.32, s * 0.24, s * 0.36, s * 0.52));
        p.drawPoint(QPointF(s * 0.6, s * 0.5));
        break;
    }
    return pm;
}

QIcon ModeIcon(int index, int size)
{
    QIcon icon;
    icon.addPixmap(ModeGlyph(index, QColor(231, 233, 216), QColor(0, 64, 64), size), QIcon::Normal, QIcon::Off);
    icon.addPixmap(ModeGlyph(index, QColor(0, 64, 64), Qt::white, size), QIcon::Normal, QIcon::On);
    icon.addPixmap(ModeGlyph(index, QColor(250, 250, 240), QColor(0, 96, 96), size), QIcon::Active, QIcon::Off);
    return icon;
}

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

    ActiveBar1 = new platform::ui::ToolBands(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    BuildMenuAndToolBar();
    outer->addWidget(ActiveBar1->MenuBar());
    outer->addWidget(ActiveBar1->ToolBar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    picMenu = new QWidget(this);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    picMenu->setFixedWidth(ToPixels(1400));
    picMenu->setAutoFillBackground(true);
    QPalette menuPalette = picMenu->palette();
    menuPalette.setColor(QPalette::Window, QColor(0, 64, 64));
    picMenu->setPalette(menuPalette);
    body->addWidget(picMenu);
    BuildModeButtons();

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
    connect(cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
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

void frmMain::BuildMenuAndToolBar()
{
    auto* bar = ActiveBar1;
    bar->SetMenuBarName(QStringLiteral("mnuMain"));
    bar->SetToolBarName(QStringLiteral("Toolbar"));
    struct Entry {
        const char* name;
        const char* caption;
        const char* tooltip;
        bool separator;
    };
    auto fill = [bar](const char* band, std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) {
            QAction* a = bar->AddToBand(QString::fromLatin1(band), QString::fromLatin1(e.name),
                                        QString::fromLatin1(e.caption), e.separator);
            if (a && e.tooltip)
                a->setToolTip(QString::fromLatin1(e.tooltip));
        }
    };
    bar->AddMenu(QStringLiteral("mnuItems"), QStringLiteral("&Items"), QStringLiteral("FileMenu"));
    fill("FileMenu", {{"mnuFileNewItem", "New &Item...", "New Item", false},
                      {"mnuFileDeleteItem", "&Delete I&tem...", "Delete Item", false},
                      {"mnuImportSpreadsheet", "I&mport from a Spreadsheet...", nullptr, true},
                      {"mnuExportSpreadsheet", "Ex&port to a Spreadsheet...", nullptr, false},
                      {"mnuUndoImport", "&Undo Last Import", nullptr, false},
                      {"mnuFindMovedFiles", "Find Mo&ved Files...", "Find Moved Files", false},
                      {"mnuPrint", "&Report Display", nullptr, true},
                      {"mnuItemsCharts", "C&harts...", "Charts of the collection", false},
                      {"mnuFileExit", "E&xit", nullptr, false}});
    bar->AddMenu(QStringLiteral("mnuConfigure"), QStringLiteral("&Configure"), QStringLiteral("Configure Menu"));
    fill("Configure Menu", {{"mnuPrefCaptions", "&Captions...", "Configure Captions", false},
                            {"mnuConfigureCategories", "&Categories...", "Setup Categories", true},
                            {"mnuConfigureSubCategories", "&Sub-Categories...", "Configure Sub-Categories", false},
                            {"mnuConfigureMedium", "&Medium...", "Configure Medium", false},
                            {"mnuConfigureLocations", "&Locations...", "Configure Locations", false},
                            {"mnuConfigureArtistLibrary", "&Artist Library...", "Show Artist Library", true},
                            {"mnuConfigureCollections", "C&ollections...", "Manage your collections", true}});
    bar->AddMenu(QStringLiteral("mnuPages"), QStringLiteral("&Pages"), QStringLiteral("Pages"),
                 QStringLiteral("Item Pages"));
    bar->AddMenu(QStringLiteral("mnuPref"), QStringLiteral("P&references"), QStringLiteral("Preferences"));
    fill("Preferences", {{"mnuPrefItemScroller", "&Item Scroller...", "Configure Item Scroller", false},
                         {"mnuPrefSchemes", "Display &Schemes...", "Configure Kithaven Schemes", false}});
    bar->AddMenu(QStringLiteral("mnuMedia"), QStringLiteral("&Media"), QStringLiteral("Media"),
                 QStringLiteral("Media"));
    fill("Media", {{"mnuMultiAddPhotograph", "Add &Photograph...", "Add Photograph", false},
                   {"mnuMultiAddVideoClip", "Add &Video Clip...", "Add Video Clip", false},
                   {"mnuMultiAddVoiceRecording", "Add Voice &Recording...", "Add Voice Recording", false},
                   {"mnuMultiAddDocument", "Add &Document...", nullptr, false}});
    bar->AddMenu(QStringLiteral("mnuSearch"), QStringLiteral("&Search"), QStringLiteral("mnuSearch"));
    fill("mnuSearch", {{"mnuSearchandReport", "&Search and Report...", nullptr, false},
                       {"mnuTextSearch", "&Textual Search...", nullptr, false},
                       {"mnuConfigureFilter", "Filter...", "Filter", false}});
    bar->AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), QStringLiteral("HelpMenu"));
    fill("HelpMenu", {{"mnuContents", "Contents and Index...", nullptr, false},
                      {"mnuGettingStarted", "Steps to getting started...", nullptr, false},
                      {"mnuHelpAbout", "&About Railkeep...", nullptr, true},
                      {"mnuHelpHomepage", "Railkeep on the web", nullptr, false}});
    // The Help menu is shown: it is the way to the about window, and from it
    // to the backup, on any screen.
    for (const char* hidden : {"mnuFileExit", "mnuPrefSchemes", "mnuHelpHomepage"}) {
        bar->SetVisible(QString::fromLatin1(hidden), false);
        bar->SetEnabled(QString::fromLatin1(hidden), false);
    }
    bar->SetEnabled(QStringLiteral("mnuHelp"), false);  // until the start enables the menus
    bar->SetEnabled(QStringLiteral("mnuHelpHomepage"), true);
    // Until there is an import to take back.
    bar->SetEnabled(QStringLiteral("mnuUndoImport"), false);

    // The tool bar.
    QWidget* spacer = new QWidget(bar->ToolBar());
    spacer->setFixedWidth(8);
    bar->ToolBar()->addWidget(spacer);
    fill("Toolbar", {{"btnAdd", "Add", "New Item", false}, {"btnApply", "Apply", "Apply", false}});
    fill("Toolbar", {{"btnPrint", "Print", "Report Display", true}});
    fill("Toolbar", {{"btnCollections", "Collections", "Configure Collections", true}});
    fill("Toolbar", {{"btnSearch", "Find", "Search and Report", true},
                     {"btnTextualSearch", "Textual Search", "Textual Search", false},
                     {"btnFilter", "Filter", "Filter", false}});
    bar->AddSeparator(QStringLiteral("Toolbar"));
    bar->ToolBar()->addWidget(new QLabel(QStringLiteral(" Order By: "), bar->ToolBar()));
    bar->AddCombo(QStringLiteral("cmbOrderBy"), QStringLiteral("Order Scoller By"));
    QWidget* sortSpacer = new QWidget(bar->ToolBar());
    sortSpacer->setFixedWidth(8);
    bar->ToolBar()->addWidget(sortSpacer);
    fill("Toolbar", {{"btnAZ", "A-Z", "Ascending", false}, {"btnZA", "Z-A", "Descending", false}});
    // Tools of the tool set that stand in no band.
    bar->AddTool(QStringLiteral("mnuFileExut"), QString());
    bar->AddTool(QStringLiteral("mnuConfigureUseWebDisplay"), QStringLiteral("Use Web Display"));
    bar->SetChecked(QStringLiteral("mnuConfigureUseWebDisplay"), true);
    bar->AddTool(QStringLiteral("mnuClose"), QStringLiteral("&Close"));
    bar->AddTool(QStringLiteral("btnRemove"), QStringLiteral("Remove"));
    bar->AddTool(QStringLiteral("btnHelp"), QStringLiteral("Help"));
    bar->AddTool(QStringLiteral("btnAddPhoto"), QStringLiteral("Add Photograph"));
    bar->AddTool(QStringLiteral("btnAddDocument"), QStringLiteral("Document"), QStringLiteral("Add Document"));
}

// A command of the menus and the tool bar: the tools that click it, whether
// the save-changes question comes first (Cancel skips the command), and what
// it does. Tools in no entry do nothing.
struct frmMain::BarCommand {
    std::vector<const char*> tools;
    bool asksFirst;
    void (*run)(frmMain&);
};

const std::vector<frmMain::BarCommand>& frmMain::BarCommands()
{
    using M = frmMain;
    // clang-format off
    static const std::vector<BarCommand> commands = {
        {{"mnuClose"}, false, [](M&) { modGeneral::ChangeToMainMode(); }},
        {{"mnuPrint", "btnPrint"}, false, [](M& m) { m.ShowReportChooser(); }},
        {{"mnuItemsCharts"}, true, [](M& m) { CollectionChartsWindow::ShowForOpenCollection(&m); }},
        {{"mnuSearchandReport", "mnuToolsSearch", "btnSearch"}, true, [](M&) { if (modWindows::Search) modWindows::Search(); }},
        {{"mnuTextSearch", "btnTextualSearch"}, true, [](M& m) { m.TextualSearch(); }},
        {{"mnuFileExit"}, true, [](M& m) { m.ExitProgram(); }},
        {{"mnuFileNewItem", "btnAdd"}, true, [](M&) { modGeneral::AddItem(); }},
        {{"mnuFileDeleteItem"}, false, [](M&) { modGeneral::RemoveCurrentItem(); }},
        {{"mnuImportSpreadsheet"}, true, [](M&) { modGeneral::ImportFromSpreadsheet(); }},
        {{"mnuExportSpreadsheet"}, true, [](M&) { modGeneral::ExportToSpreadsheet(); }},
        {{"mnuUndoImport"}, true, [](M&) { modGeneral::UndoLastImport(); }},
        {{"mnuHelpAbout"}, false, [](M& m) { m.ShowAboutBox(); }},
        {{"mnuFindMovedFiles"}, true, [](M& m) { m.FindMovedFiles(); }},
        {{"mnuHelpHomepage"}, false, [](M&) { modGeneral::SwitchToHomepage(); }},
        {{"mnuMultiAddPhotograph"}, false, [](M& m) { m.MediaStep(0); }},
        {{"mnuMultiAddVideoClip", "mnuMultiAddVoiceRecording"}, false, [](M& m) { m.MediaStep(1); }},
        {{"mnuMultiAddDocument"}, false, [](M& m) { m.MediaStep(2); }},
        {{"mnuConfigureCategories"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Category"), &uscItemForm::SetCategory); }},
        {{"mnuConfigureSubCategories"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("SubCategory"), &uscItemForm::SetSubCategory); }},
        {{"mnuConfigureMedium"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Medium"), &uscItemForm::SetMedium); }},
        {{"mnuConfigureLocations"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Location"), &uscItemForm::SetLocation); }},
        {{"mnuConfigureArtistLibrary"}, false, [](M& m) { m.ShowArtistLibrary(); }},
        {{"mnuConfigureCollections", "btnCollections"}, true, [](M& m) { m.ShowCollectionsBrowser(); }},
        {{"mnuConfigureFilter", "btnFilter"}, true, [](M&) { modGeneral::SetupFilter(); }},
        {{"mnuPrefItemScroller"}, true, [](M&) { modGeneral::ConfigureItemScroller(); }},
        {{"mnuPrefCaptions"}, false, [](M&) { modGeneral::ConfigureCaptions(); }},
        {{"mnuContents", "btnHelp"}, false, [](M&) { modGeneral::OpenHelpFile(QStringLiteral("Railkeeper.html")); }},
        {{"mnuGettingStarted"}, true, [](M&) { if (modWindows::GettingStarted) modWindows::GettingStarted(true); }},
        {{"btnApply"}, false, [](M& m) { m.uscItemForm1->Apply(); }},
        {{"btnAZ"}, false, [](M& m) { m.SetSortDirection(true); }},
        {{"btnZA"}, false, [](M& m) { m.SetSortDirection(false); }},
    };
    // clang-format on
    return commands;
}

const frmMain::BarCommand* frmMain::FindBarCommand(const QString& toolName)
{
    for (const BarCommand& command : BarCommands())
        for (const char* tool : command.tools)
            if (toolName.compare(QLatin1String(tool), Qt::CaseInsensitive) == 0)
                return &command;
    return nullptr;
}

void frmMain::BuildModeButtons()
{
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    const int iconSize = ToPixels(480);
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(picMenu);
        b->setObjectName(QStringLiteral("cmdButton%1").arg(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(ModeIcon(i, iconSize));
        b->setIconSize(QSize(iconSize, iconSize));
        b->setFixedSize(ToPixels(1400) - 16, ToPixels(900));
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                        "QToolButton:checked { background: rgba(255,255,255,40); border-radius: 6px; }"
                                        "QToolButton:hover { background: rgba(255,255,255,25); border-radius: 6px; }"));
        m_modeGroup->addButton(b, i);
        cmdButton[static_cast<size_t>(i)] = b;
    }
    connect(m_modeGroup, &QButtonGroup::idToggled, this,
            [this](int id, bool checked) { ModeButtonToggled(id, checked); });
    cmdAbout = new QPushButton(QStringLiteral("About"), picMenu);
    cmdAbout->setObjectName(QStringLiteral("cmdAbout"));
    cmdAbout->setToolTip(QStringLiteral("About/Utilities"));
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
        for (int i = 0; i < 8; ++i)
            cmdButton[static_cast<size_t>(i)]->setText(QString::fromLatin1(kModeCaptions[i]));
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

void frmMain::SetModeButtonDown(int index)
{
    m_settingButtons = true;
    if (index >= 0 && index < 8)
        cmdButton[static_cast<size_t>(index)]->setChecked(true);
    m_settingButtons = false;
}

void frmMain::ReleaseAllModeButtons()
{
    m_settingButtons = true;
    m_modeGroup->setExclusive(false);
    for (QToolButton* b : cmdButton)
        b->setChecked(false);
    m_modeGroup->setExclusive(true);
    m_settingButtons = false;
}

void frmMain::ModeButtonToggled(int index, bool down)
{
    if (m_settingButtons || !down)
        return;
    PressModeButton(index);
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
        SetModeButtonDown(m_currentMode);
    else
        ReleaseAllModeButtons();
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
        uscCollections1->hide();
        picDetails->show();
        Session::Current().BusyMark = false;
    } catch (const platform::ComError& e) {
        Session::Current().BusyMark = false;
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("uscCollections1_CollectionSelected"),
                                      e.Description());
    }
}

void frmMain::ShowItem(long itemId)
{
    // The form is filled without letting window messages run, so the window
    // needs no disabling (which walks every widget) for it.
    platform::ui::Hourglass busy;
    platform::html::PageView::Hold hold;
    platform::db::ReadScope reads(modDatabase::SharedConnection());
    try {
        auto item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(itemId), true, true);
        item->BeginEdit();
        mobjCurrentItem = item;
        uscItemForm1->Use(mobjCurrentItem);
    } catch (const platform::ComError& e) {
        // The list marks the item the form shows, before anything is said:
        // the one shown before when the chosen one could not be read, or
        // none (the form then shows none).
        uscHTMLScroller1->MarkItem(mobjCurrentItem ? mobjCurrentItem->ID() : 0);
        modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("uscHTMLScroller1_ItemClicked"),
                                      e.Description());
    }
}

modGeneral::Answer frmMain::CheckIfItemNeedsSaved(std::function<void()> again)
{
    using modGeneral::Answer;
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
    return answer;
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
    cmdButton[WWW]->setChecked(true);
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

int frmMain::OrderCodeForField(const QString& fieldName) { return ItemListQueries::OrderCodeForField(fieldName); }

int frmMain::OrderPositionForType(int collectionType, int orderCode)
{
    if (collectionType == CollectionType::Layouts)
        return (orderCode == 13 || orderCode == 14) ? orderCode - 1 : orderCode;
    if (collectionType == CollectionType::SpottingGroup) {
        if (orderCode >= 2 && orderCode <= 4)
            return orderCode - 1;
        if (orderCode == 8)
            return 4;
        if (orderCode >= 10 && orderCode <= 14)
            return orderCode - 5;
    }
    return orderCode;
}

void frmMain::FillOrderByList()
{
    QComboBox* combo = ActiveBar1->Combo(QStringLiteral("cmbOrderBy"));
    platform::db::Recordset rs =
        ItemListQueries::CaptionsByField(*modDatabase::SharedConnection(), Session::Current().CurrentCollectionID);
    Session::Current().OrderListReadyMark = false;
    combo->clear();
    combo->addItem(QStringLiteral("(order of entry)"));
    const int type = Session::Current().CurrentCollectionType;
    const bool any = !rs.Eof();
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = rs.Field(QStringLiteral("FieldName")).toString();
        if (OrderCodeForField(field) == 14 && field.compare(QLatin1String("Title"), Qt::CaseInsensitive) != 0)
            continue;
        static const QStringList hiddenInSpotting = {QStringLiteral("AlarmCode"), QStringLiteral("DimensionsDepth"),
                                                     QStringLiteral("DimensionsHeight"),
                                                     QStringLiteral("DimensionsWidth"), QStringLiteral("Location")};
        if (type == CollectionType::SpottingGroup && hiddenInSpotting.contains(field))
            continue;
        if (type == CollectionType::Layouts && field == QLatin1String("OriginalDateApprox"))
            continue;
        combo->addItem(rs.Field(QStringLiteral("Caption")).toString(), OrderCodeForField(field));
    }
    combo->setItemData(0, 0);
    // As the shell's fill: without captions nothing is shown as chosen.
    combo->setCurrentIndex(any ? combo->findData(Session::Current().ItemFilter->OrderBy()) : -1);
    Session::Current().OrderListReadyMark = true;
}

void frmMain::SelectOrderEntry()
{
    QComboBox* combo = ActiveBar1->Combo(QStringLiteral("cmbOrderBy"));
    Session::Current().OrderListReadyMark = false;
    // Each entry keeps its order code, whichever fill made the list.
    combo->setCurrentIndex(combo->findData(Session::Current().ItemFilter->OrderBy()));
    Session::Current().OrderListReadyMark = true;
}

void frmMain::ClearOrderList()
{
    QComboBox* combo = ActiveBar1->Combo(QStringLiteral("cmbOrderBy"));
    const bool listReady = Session::Current().OrderListReadyMark;
    Session::Current().OrderListReadyMark = false;
    if (combo)
        combo->clear();
    Session::Current().OrderListReadyMark = listReady;
}

void frmMain::cmbOrderBy_Change()
{
    if (!Session::Current().OrderListReadyMark)
        return;
    QComboBox* combo = ActiveBar1->Combo(QStringLiteral("cmbOrderBy"));
    int code = 0;
    if (combo->currentIndex() != 0) {
        CCaptionSet captions;
        code = OrderCodeForField(captions.FieldNameForCaption(
            static_cast<qint32>(Session::Current().CurrentCollectionID), combo->currentText()));
    }
    Session::Current().ItemFilter->SetOrderBy(code);
    modGeneral::OrganiseItems(true);
}

void frmMain::ShowReportChooser()
{
    // The chooser reports on the current item (DisplayedFromSearchForm False).
    Session::Current().ReportForCurrentItemMark = true;
    if (modWindows::Reports)
        modWindows::Reports();
}

void frmMain::TextualSearch()
{
    // The last results while there are any; otherwise a new search.
    if (modWindows::FreeTextMatchesFound && modWindows::ShowFreeTextResults)
        modWindows::ShowFreeTextResults();
    else
        modGeneral::FreeTextSearch();
}

void frmMain::ExitProgram()
{
    Session::Current().BusyMark = false;
    try {
        close();
    } catch (const platform::ComError& e) {
        // A failure while the window unloads does not stop the program ending.
        platform::PassedOver("frmMain::ExitProgram", e);
    }
}

void frmMain::RunLookupEditor(const QString& table, void (uscItemForm::*select)())
{
    if (modWindows::LookupEditor)
        modWindows::LookupEditor(table);
    // An empty list has no item whose entry could be selected again.
    if (!Session::Current().NoItemsMark)
        (uscItemForm1->*select)();
}

void frmMain::ShowArtistLibrary()
{
    if (modWindows::ArtistLibrary)
        modWindows::ArtistLibrary();
    uscItemForm1->PopulateArtist();
    if (!Session::Current().NoItemsMark)
        uscItemForm1->SetArtist();
}

void frmMain::ShowCollectionsBrowser()
{
    modWindows::FreeTextMatchesFound = false;
    Session::Current().ItemFilter->ClearFilter();
    uscCollections1->PopulateCollections(Session::Current().CurrentCollectionType);
    uscCollections1->show();
    picDetails->hide();
    PrepareItemViewsWhenIdle();
}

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

void frmMain::SetSortDirection(bool ascending)
{
    Session::Current().SortDirection = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    ActiveBar1->SetEnabled(QStringLiteral("btnAZ"), !ascending);
    ActiveBar1->SetEnabled(QStringLiteral("btnZA"), ascending);
    modGeneral::OrganiseItems(true);
}

// Relinked files show at once: the page and the item are read again.
void frmMain::FindMovedFiles()
{
    if (!modWindows::FindMovedFiles || modWindows::FindMovedFiles() <= 0 || modGeneral::ItemCount() <= 0)
        return;
    setEnabled(false);
    modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
    if (mobjCurrentItem)
        uscHTMLScroller1->ForceChooseItem(mobjCurrentItem->ID(), true);
    setEnabled(true);
}

void frmMain::MediaStep(qint16 startTab)
{
    if (modGeneral::ItemCount() <= 0 || !modWindows::Media)
        return;
    Session::Current().MediaChangedMark = false;
    modWindows::Media(startTab, mobjCurrentItem);
    if (mobjCurrentItem && !mobjCurrentItem->IsDirty()) {
        setEnabled(false);
        if (Session::Current().MediaChangedMark)
            modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
        uscHTMLScroller1->ForceChooseItem(mobjCurrentItem->ID(), true);
        setEnabled(true);
    } else if (mobjCurrentItem && Session::Current().MediaChangedMark) {
        uscItemForm1->SetRefreshScroller(true);
    }
}

void frmMain::RunBarCommand(const QString& toolName)
{
    const auto asked = [this, toolName] {
        return CheckIfItemNeedsSaved([self = QPointer<frmMain>(this), toolName] {
                   if (self)
                       self->ActiveBar1_Click(toolName);
               }) != modGeneral::Answer::Cancel;
    };
    if (Session::Current().NoCollectionMark && modGeneral::NeedsCollection(toolName))
        return;  // nothing may be stored where no view shows it
    // A page of the item list: "P" and the positions of its first and last item.
    if (toolName.size() == 13 && toolName.startsWith(QLatin1Char('P'))) {
        if (asked())
            modGeneral::ChangePage(toolName, true);
        return;
    }
    const BarCommand* command = FindBarCommand(toolName);
    if (command && (!command->asksFirst || asked()))
        command->run(*this);
}

void frmMain::ActiveBar1_Click(const QString& toolName)
{
    if (Session::Current().LoadingMark || Session::Current().BusyMark)
        return;
    Session::Current().BusyMark = true;
    bool failed = true;
    QString failure;
    try {
        RunBarCommand(toolName);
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
    LayoutMenuStrip();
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

void frmMain::LayoutMenuStrip()
{
    cmdAbout->adjustSize();
    // The strip may reach below the window's edge: the button stands above that edge.
    const int menuBottom = std::min(picMenu->height(), height() - picMenu->mapTo(this, QPoint()).y());
    const int aboutTop = menuBottom - (cmdAbout->height() + ToPixels(100));
    // The window's height with its frame, as the desktop measures a window:
    // a window maximised on a screen 600 pixels high is 9000 twips high.
    const int windowHeight = std::max(height(), frameGeometry().height());
    const bool aboutShown = windowHeight >= ToPixels(9000);
    const int first = ToPixels(150);
    const int buttonHeight = cmdButton[0]->height();
    int step = buttonHeight + ToPixels(10);
    // Where the About button would cover the Exit button, the mode buttons
    // close up, down to touching, so that it stands below Exit.
    const int gap = ToPixels(60);
    const int room = aboutTop - gap - (first + 7 * step + buttonHeight);
    if (aboutShown && room < 0)
        step = std::max(buttonHeight, step + (room - 6) / 7);
    cmdButton[0]->move(8, first);
    for (int i = 1; i < 8; ++i)
        cmdButton[static_cast<size_t>(i)]->move(cmdButton[0]->x(), cmdButton[static_cast<size_t>(i - 1)]->y() + step);
    const QToolButton* exit = cmdButton[Exit];
    // Below Exit, within the strip; the gap gives way before the strip's edge does.
    const int exitBottom = exit->y() + exit->height();
    const int aboutY =
        std::max(exitBottom, std::min(std::max(aboutTop, exitBottom + gap), menuBottom - cmdAbout->height()));
    cmdAbout->move((picMenu->width() - cmdAbout->width()) / 2, aboutY);
    cmdAbout->setVisible(aboutShown);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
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
