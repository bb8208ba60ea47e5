/*
 * Puts a web browser under a toolbar and address row, with a status strip below and a favourites
 * pane that can stand beside the page. The address box and the favourites list ask for pages
 * through LoadPage, while toolbar keys call the browser directly; its signals come back to the
 * WebBrowser1_ handlers, which update the box, buttons, progress bar and online indicator.
 * ResetSize and LayoutFavourites work out positions in twips. The splitter's widget count tells
 * whether the pane is open, and the sort members carry the list's order from one reload to the
 * next.
 */
#include "web/uscOpening.h"

#include "web/CWinInetConnection.h"
#include "web/WebBrowser.h"
#include "web/frmAddFavourite.h"
#include "web/frmInternetOptions.h"
#include "web/modFavourites.h"
#include "web/modIEAPIs.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/RegistryStore.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ToolBands.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

using platform::ComError;
using platform::ToPixels;
using platform::ToTwips;
using platform::ui::PlaceInside;

namespace {

// Fixed sizes, in twips.
constexpr int kMenuHeight = 1005;
// With kMenuHeight this makes 1005 + 315 = 1320 twips, which ResetSize takes from the control's
// height before giving the rest to ssMain.
constexpr int kStatusHeight = 315;
constexpr int kProgressWidth = 1905;
constexpr int kProgressHeight = 225;
constexpr int kOfflineLabelWidth = 1215;
constexpr int kOfflineLabelHeight = 255;
constexpr int kStateImageSize = 240;
constexpr int kStatusTextHeight = 255;
constexpr int kAddressLabelLeft = 60;
constexpr int kAddressLabelHeight = 195;
constexpr int kAddressComboHeight = 315;
constexpr int kPaneButtonSize = 315;
// Used twice: for the list's Name column and for the pane itself when OpenFavourites sizes the
// splitter.
constexpr int kFavouritesWidth = 2835;
constexpr int kUrlColumnWidth = 6000;
// The list starts 10 twips below this, at 370. The pane's buttons must end above the line: they
// reach from 30 to 345.
constexpr int kLineY = 360;

const QColor kStripColour(231, 233, 216);
const QString kOnline = QStringLiteral(" Working Online");
const QString kOffline = QStringLiteral(" Working Offline");

// The online-state label's width: the design's 1215 twips hold its texts in
// the design's face only, so it takes what the installed font needs for the
// longer of the two.
int OfflineLabelWidth(const QLabel& label)
{
    // Both texts are measured whichever one is showing, so UpdateOnlineIndicator can swap them
    // without a new layout. The 4 is in pixels and is added before the conversion to twips.
    const QFontMetrics fm = label.fontMetrics();
    return std::max(kOfflineLabelWidth,
                    ToTwips(std::max(fm.horizontalAdvance(kOnline), fm.horizontalAdvance(kOffline)) + 4));
}

// Gives a widget's left edge in twips, counted from inside its parent's frame border: with x at 31
// and a contents rectangle starting at 1, the 30 pixels between are converted. A parent that is
// not a QFrame leaves the origin at 0.
int InnerLeft(const QWidget* w)
{
    int origin = 0;
    if (auto* frame = qobject_cast<const QFrame*>(w->parentWidget()))
        origin = frame->contentsRect().left();
    return ToTwips(w->x() - origin);
}

void Paint(QWidget* w, const QColor& colour)
{
    // Three roles are set because widgets fill themselves from different ones: a frame from
    // Window, a line edit from Base, a button from Button. One helper can then colour the strips,
    // the status text and the pane's buttons alike.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// Makes a sunken panel with a one-pixel line. The border takes room from the inside, which is why
// the layout code measures contentsRect() and not the full width.
QFrame* Strip(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setLineWidth(1);
    Paint(frame, kStripColour);
    return frame;
}

// The 16 x 16 state pictures: a green globe for online, a grey one struck through for offline.
QPixmap StatePicture(bool online)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before the globe is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = online ? QColor(46, 139, 87) : QColor(150, 150, 150);
    p.setPen(QPen(body.darker(140), 1));
    p.setBrush(body);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    if (!online) {
        // Drawn last, so that the stroke lies over the globe.
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
    return pixmap;
}

// Matches the page by the end of its path, with either kind of slash, anywhere in the address.
// LoadPage and WebBrowser1_NavigateComplete2 use this to keep the wait page out of the address box
// and its list.
bool IsWaitPage(const QString& address)
{
    return address.contains(QLatin1String("Schemes\\Wait.htm"), Qt::CaseInsensitive) ||
           address.contains(QLatin1String("Schemes/Wait.htm"), Qt::CaseInsensitive);
}

// Favourites rows sort by their text without regard to letter case.
class FavouriteItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // sortItems sets the tree's sort column before it compares rows, so this follows the
        // header that was clicked. A row outside a tree compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::compare(text(column), other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// The address box. A choice from its list is told apart from the box
// selecting a listed entry by itself when the typed text matches one.
class AddressCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // True while the list is open or its choice is being handed out.
    bool Choosing() const { return m_choosing; }
    void showPopup() override
    {
        // Set before the list opens, so that it is already true when a choice made there emits
        // activated.
        m_choosing = true;
        QComboBox::showPopup();
    }
    // The zero timer fires only when control is back in the event loop, so the flag is still true
    // while activated is emitted for the choice. The timer is bound to the box and lapses if the
    // box is deleted first.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // A choice is handed out right after the list closes.
        QTimer::singleShot(0, this, [this] { m_choosing = false; });
    }

private:
    // Read by the constructor's activated handler through Choosing().
    bool m_choosing = false;
};

}  // namespace

// Builds the widgets first, then connects them, then fills and places them. picMenu must exist
// before BuildToolbar, which parents the toolbar to it. Only the browser goes into the splitter
// here; the favourites pane stays hidden outside it until OpenFavourites.
uscOpening::uscOpening(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscOpening1"));

    picMenu = Strip(this, "picMenu");
    BuildToolbar();
    lblAddress = new QLabel(QStringLiteral("Address :"), picMenu);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    cmbAddress = new AddressCombo(picMenu);
    cmbAddress->setObjectName(QStringLiteral("cmbAddress"));
    cmbAddress->setEditable(true);
    cmbAddress->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box is given a completer of its own, so this has to come after
    // setEditable. Without it, typed text would be completed to a listed address and Return would
    // load that one.
    cmbAddress->setCompleter(nullptr);
    cmbAddress->setMaxVisibleItems(20);
    // The combo box is its line edit's focus proxy: keys reach the box first.
    cmbAddress->installEventFilter(this);

    ssMain = new QSplitter(Qt::Horizontal, this);
    ssMain->setObjectName(QStringLiteral("ssMain"));
    ssMain->setChildrenCollapsible(false);
    WebBrowser1 = new WebBrowser(this);

    BuildStatusStrip();
    BuildFavouritesPane();

    connect(ActiveBar1, &platform::ui::ToolBands::ToolClicked, this, &uscOpening::ActiveBar1_ToolClick);
    // The box also emits activated when arrow keys or the wheel step through entries with the list
    // closed. Choosing() is false then, and no page is loaded.
    connect(cmbAddress, &QComboBox::activated, this, [this](int) {
        if (static_cast<AddressCombo*>(cmbAddress)->Choosing())
            LoadPage(cmbAddress->currentText().trimmed());
    });
    connect(WebBrowser1, &WebBrowser::StatusTextChange, this, &uscOpening::WebBrowser1_StatusTextChange);
    connect(WebBrowser1, &WebBrowser::ProgressChange, this, &uscOpening::WebBrowser1_ProgressChange);
    connect(WebBrowser1, &WebBrowser::CommandStateChange, this, &uscOpening::WebBrowser1_CommandStateChange);
    connect(WebBrowser1, &WebBrowser::BeforeNavigate2, this, &uscOpening::WebBrowser1_BeforeNavigate2);
    connect(WebBrowser1, &WebBrowser::NavigateComplete2, this, &uscOpening::WebBrowser1_NavigateComplete2);
    // A navigation's end can tell what the system could not: the indicator
    // follows it (where the system can tell, it answers as before).
    connect(WebBrowser1, &WebBrowser::ConnectionLearnt, this, &uscOpening::UpdateOnlineIndicator);

    // Initialisation.
    emit Notify(QStringLiteral("Preparing HTML HomePage"));
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("URL")});
    ListView1->setColumnWidth(0, ToPixels(kFavouritesWidth));
    ListView1->setColumnWidth(1, ToPixels(kUrlColumnWidth));
    ssMain->addWidget(WebBrowser1);
    // Touches the toolbar, address row, status strip and splitter, so it can run only once they
    // have been built.
    ResetSize();
    LoadAddressHistory();
    PlaceInside(lblWebFavourites, 300, 75, lblWebFavourites->sizeHint().width() * platform::TwipsPerPixel,
                lblWebFavourites->sizeHint().height() * platform::TwipsPerPixel);
    // Only the top and size are settled here; each button keeps its left edge. LayoutFavourites
    // moves them to the right side when the pane is resized.
    for (QToolButton* b : {cmdAdd, cmdOrganize, cmdClose})
        PlaceInside(b, InnerLeft(b), 30, kPaneButtonSize, kPaneButtonSize);
    PlaceInside(ListView1, 0, kLineY + 10, ToTwips(ListView1->width()), ToTwips(ListView1->height()));
}

// The child widgets are deleted by the QWidget base, after this class's own members, m_connection
// among them, are gone. A signal or filtered event sent during that time would run a handler on a
// half-destroyed object, so the filters and connections are taken off first.
uscOpening::~uscOpening()
{
    // The children go after this object: nothing they report may reach it.
    cmbAddress->removeEventFilter(this);
    picFavourites->removeEventFilter(this);
    cmbAddress->disconnect(this);
    WebBrowser1->disconnect(this);
    ActiveBar1->disconnect(this);
    ListView1->disconnect(this);
    if (auto* clicks = platform::ui::ListClicks::Find(ListView1))
        clicks->disconnect(this);
    ListView1->header()->disconnect(this);
    for (QToolButton* b : {cmdAdd, cmdOrganize, cmdClose})
        b->disconnect(this);
}

void uscOpening::BuildToolbar()
{
    ActiveBar1 = new platform::ui::ToolBands(picMenu);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ActiveBar1->SetToolBarName(QStringLiteral("Band1"));
    ActiveBar1->MenuBar()->hide();
    QToolBar* band = ActiveBar1->ToolBar();
    band->setIconSize(QSize(16, 16));
    band->setAutoFillBackground(false);

    // The keys are a contract: ActiveBar1_ToolClick compares against these strings, and
    // WebBrowser1_CommandStateChange enables btnBack and btnForward by them. A key changed here
    // must be changed there too.
    struct Tool {
        const char* key;
        const char* caption;
        const char* toolTip;
        QStyle::StandardPixmap picture;
    };
    const Tool tools[] = {
        {"btnBack", "Back", "Back", QStyle::SP_ArrowBack},
        {"btnForward", "Forward", "Forward", QStyle::SP_ArrowForward},
        {"mnuStop", "Stop", "Stop", QStyle::SP_BrowserStop},
        {"btnRefresh", "Refresh", "Refresh", QStyle::SP_BrowserReload},
        {"btnHome", "Home", "Home", QStyle::SP_DirHomeIcon},
        {"btnFavourites", "Favourites", "Web favourites", QStyle::SP_DirOpenIcon},
        {"btnSearch", "Search", "Search the Web", QStyle::SP_FileDialogContentsView},
        {"btnPrint", "Print", "Print", QStyle::SP_FileIcon},
        {"mnuOptions", "Internet Options", "", QStyle::SP_FileDialogDetailedView},
    };
    for (const Tool& t : tools) {
        QAction* action =
            ActiveBar1->AddToBand(QStringLiteral("Band1"), QString::fromLatin1(t.key), QString::fromLatin1(t.caption));
        action->setToolTip(QString::fromLatin1(t.toolTip));
        action->setIcon(style()->standardIcon(t.picture));
        action->setProperty("category", QStringLiteral("toolbar"));
    }
    // The tool library's tools that no band carries.
    ActiveBar1->AddTool(QStringLiteral("btnClose"), QStringLiteral("Close"));
    // A second tool with the key "btnRefresh": the key finds the band's tool,
    // so this one is kept beside the named tools, in the library alone.
    auto* refreshPage = new QAction(QStringLiteral("&Refresh"), ActiveBar1);
    refreshPage->setObjectName(QStringLiteral("btnRefresh"));
    refreshPage->setToolTip(QStringLiteral("Refresh Page"));
    refreshPage->setProperty("category", QStringLiteral("toolbar"));
    // Hands on the same key as the band's tool, so both actions reload in the same way.
    connect(refreshPage, &QAction::triggered, this, [this] { ActiveBar1_ToolClick(QStringLiteral("btnRefresh")); });
    ActiveBar1->AddTool(QStringLiteral("Space"), QStringLiteral("New Tool1"));
    // The library's combo tool; the address box that the collector uses is
    // the control `cmbAddress` beside the band.
    ActiveBar1->AddTool(QStringLiteral("cmbAddress"), QStringLiteral("A&ddress"))
        ->setProperty("kind", QStringLiteral("combo"));
    ActiveBar1->AddTool(QStringLiteral("mnuAddress"), QStringLiteral("Address :"));
    ActiveBar1->AddTool(QStringLiteral("btnFavAdd"), QStringLiteral("Favourites Add"),
                        QStringLiteral("Add to Favourites"));
}

void uscOpening::BuildStatusStrip()
{
    // The left positions at the end of this method are provisional, as is the zero width of
    // txtStatus: ResetSize works them out from the strip's real width. Until a layout finds room
    // for it, the status text keeps that zero width.
    picStatus = Strip(this, "picStatus");
    txtStatus = new QLineEdit(picStatus);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setFrame(false);
    Paint(txtStatus, kStripColour);
    prgHTML = new QProgressBar(picStatus);
    prgHTML->setObjectName(QStringLiteral("prgHTML"));
    prgHTML->setTextVisible(false);
    prgHTML->setRange(0, 100);
    prgHTML->setValue(0);
    imgOnline = new QLabel(picStatus);
    imgOnline->setObjectName(QStringLiteral("imgOnline"));
    imgOnline->setPixmap(StatePicture(true));
    // The strip starts in its offline state, picture and text alike, and stays so until
    // UpdateOnlineIndicator has learnt otherwise.
    imgOnline->hide();
    imgOffline = new QLabel(picStatus);
    imgOffline->setObjectName(QStringLiteral("imgOffline"));
    imgOffline->setPixmap(StatePicture(false));
    lblOffline = new QLabel(kOffline, picStatus);
    lblOffline->setObjectName(QStringLiteral("lblOffline"));
    PlaceInside(prgHTML, 0, 30, kProgressWidth, kProgressHeight);
    PlaceInside(lblOffline, 0, 30, OfflineLabelWidth(*lblOffline), kOfflineLabelHeight);
    PlaceInside(imgOffline, 0, 30, kStateImageSize, kStateImageSize);
    PlaceInside(imgOnline, 0, 30, kStateImageSize, kStateImageSize);
    PlaceInside(txtStatus, 50, 45, 0, kStatusTextHeight);
}

void uscOpening::BuildFavouritesPane()
{
    // The pane is a hidden child of the control at first. OpenFavourites moves it into the
    // splitter and cmdClose_Click takes it back out.
    picFavourites = Strip(this, "picFavourites");
    picFavourites->hide();
    lblWebFavourites = new QLabel(QStringLiteral("Favourites"), picFavourites);
    lblWebFavourites->setObjectName(QStringLiteral("lblWebFavourites"));
    Line1 = new QFrame(picFavourites);
    Line1->setObjectName(QStringLiteral("Line1"));
    // The line is a frame without a border, filled with its Window colour; LayoutFavourites gives
    // it a height of 15 twips.
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, QColor(128, 128, 128));
    Line1->setPalette(linePalette);
    auto makeButton = [this](const char* name, const char* toolTip, QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(picFavourites);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(toolTip));
        b->setIcon(style()->standardIcon(picture));
        b->setAutoRaise(true);
        Paint(b, kStripColour);
        return b;
    };
    cmdAdd = makeButton("cmdAdd", "Add", QStyle::SP_FileDialogNewFolder);
    cmdOrganize = makeButton("cmdOrganize", "Organise", QStyle::SP_DirIcon);
    cmdClose = makeButton("cmdClose", "Close Favourites", QStyle::SP_TitleBarCloseButton);
    ListView1 = new QTreeWidget(picFavourites);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree must not sort by itself: rows stay in the folder's order until a header is clicked,
    // and ListView1_ColumnClick alone decides the direction.
    ListView1->setSortingEnabled(false);
    // A header emits sectionClicked only when its sections are clickable, and the column sort
    // depends on that signal.
    ListView1->header()->setSectionsClickable(true);
    // Resizes of the pane, such as a drag of the splitter handle, reach LayoutFavourites through
    // this filter.
    picFavourites->installEventFilter(this);

    connect(cmdAdd, &QToolButton::clicked, this, &uscOpening::cmdAdd_Click);
    connect(cmdOrganize, &QToolButton::clicked, this, &uscOpening::cmdOrganize_Click);
    connect(cmdClose, &QToolButton::clicked, this, &uscOpening::cmdClose_Click);
    // Column 1 holds the address that LoadFavourites put there.
    platform::ui::OnClick(ListView1, this, [this](QTreeWidgetItem* item) { LoadPage(item->text(1)); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &uscOpening::ListView1_ColumnClick);
}

// ---- Public members ------------------------------------------------------------

void uscOpening::LoadPage(const QString& sSite)
{
    // A step that fails is passed over and the next runs, as the control's
    // design has it: the page shows what the browser could load.
    if (IsWaitPage(sSite)) {
        // The wait page is shown without its address: the box is emptied here, and
        // WebBrowser1_NavigateComplete2 leaves it empty when the page arrives.
        try {
            WebBrowser1->Navigate(sSite);
        } catch (const ComError& e) {
            platform::PassedOver("uscOpening::LoadPage", e);
        }
        m_lastURL = sSite;
        cmbAddress->setEditText(QString());
        return;
    }
    // The word must match exactly, capitals included; "home" is treated as an address and goes to
    // Navigate.
    if (sSite == QLatin1String("HOME")) {
        try {
            WebBrowser1->GoHome();
        } catch (const ComError& e) {
            platform::PassedOver("uscOpening::LoadPage", e);
        }
        // Taken as soon as GoHome returns. WebBrowser1_NavigateComplete2 sets it again once the
        // page has been reached.
        m_lastURL = WebBrowser1->LocationURL();
        return;
    }
    try {
        WebBrowser1->Navigate(sSite);
    } catch (const ComError& e) {
        platform::PassedOver("uscOpening::LoadPage", e);
    }
    // Records the address asked for, even when Navigate failed. The address box is left alone
    // here; it gets its new text when a navigation completes.
    m_lastURL = sSite;
}

// Unlike LoadPage with "HOME", this catches nothing and leaves m_lastURL alone: a ComError from
// the browser goes to the caller.
void uscOpening::GoHome() { WebBrowser1->GoHome(); }

// This is the text in the address box, which may be half typed, and not m_lastURL. cmdAdd_Click
// offers it as the address of a new favourite.
QString uscOpening::CurrentURL() const { return cmbAddress->currentText(); }

// Changes the text only; no page is loaded.
void uscOpening::SetCurrentURL(const QString& value) { cmbAddress->setEditText(value); }

void uscOpening::WebBrowserVisible(bool WebVisible) { WebBrowser1->setVisible(WebVisible); }

// Keeps what stands before the first NUL, so "ab", NUL, "cd" gives "ab"; text without a NUL comes
// back whole.
QString uscOpening::TrimNull(const QString& startstr)
{
    const qsizetype nul = startstr.indexOf(QChar(0));
    return nul < 0 ? startstr : startstr.left(nul);
}

QString uscOpening::ProfileGetItem(const QString& lpSectionName, const QString& lpKeyName, const QString& defaultValue,
                                   const QString& inifile)
{
    return modFavourites::ProfileGetItem(lpSectionName, lpKeyName, defaultValue, inifile);
}

void uscOpening::Unload()
{
    // The dialog is dealt with before loading stops. No widget is deleted here; that is left to
    // destruction.
    webdetail::HideOpenDialog();
    WebBrowser1->Stop();
}

// ---- Layout ----------------------------------------------------------------------

void uscOpening::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResetSize();
}

void uscOpening::ResetSize()
{
    // Places the strips first, because the later steps measure the room inside their borders. The
    // status strip is filled from its right end: progress bar, state text, state picture, then the
    // status text in what is left.
    const int W = ToTwips(width());
    const int H = ToTwips(height());
    const int T = 0;
    // The status strip is docked along the bottom edge.
    picStatus->setGeometry(0, height() - ToPixels(kStatusHeight), width(), ToPixels(kStatusHeight));
    const int S = ToTwips(picStatus->contentsRect().width());

    picMenu->setGeometry(0, 0, ToPixels(W), ToPixels(kMenuHeight));
    // With S at 9000 and the state text at 1215 wide, the bar starts at 9000 - 1925 = 7075, the
    // text at 5860 and the picture at 5620.
    const int progressLeft = S - (kProgressWidth + 20);
    PlaceInside(prgHTML, progressLeft, 30, kProgressWidth, kProgressHeight);
    const int offlineWidth = OfflineLabelWidth(*lblOffline);
    const int offlineLeft = progressLeft - offlineWidth;
    PlaceInside(lblOffline, offlineLeft, 30, offlineWidth, kOfflineLabelHeight);
    const int imageLeft = offlineLeft - kStateImageSize;
    PlaceInside(imgOffline, imageLeft, 30, kStateImageSize, kStateImageSize);
    PlaceInside(imgOnline, imageLeft, 30, kStateImageSize, kStateImageSize);
    // In the same example 9000 - (1905 + 1215 + 240 + 600) = 5040. The text then runs from 50 to
    // 5090 and ends short of the picture at 5620.
    const int statusWidth = S - (kProgressWidth + offlineWidth + kStateImageSize + 600);
    // A width below zero cannot be set: the status text keeps its earlier width.
    PlaceInside(txtStatus, 50, 45, statusWidth >= 0 ? statusWidth : ToTwips(txtStatus->width()), kStatusTextHeight);

    // A control 7320 twips high leaves 7320 - 1320 = 6000 for the page. Below 1320 the result is
    // negative, and the splitter keeps its earlier height while its width still follows.
    const int splitterHeight = H - (kMenuHeight + kStatusHeight);
    if (splitterHeight >= 0)
        ssMain->setGeometry(0, ToPixels(T + kMenuHeight), ToPixels(W), ToPixels(splitterHeight));
    else
        ssMain->setGeometry(0, ToPixels(T + kMenuHeight), ToPixels(W), ssMain->height());

    // The address row sits under the toolbar band.
    const QRect inner = picMenu->contentsRect();
    QToolBar* band = ActiveBar1->ToolBar();
    // The band gets the height it asks for, but at most what leaves 10 + 315 = 325 twips for the
    // address row beneath it, and never less than 0.
    const int bandHeight =
        std::max(0, std::min(band->sizeHint().height(), inner.height() - ToPixels(10 + kAddressComboHeight)));
    band->setGeometry(inner.left(), inner.top(), inner.width(), bandHeight);
    const int bandTwips = ToTwips(bandHeight);
    const int labelWidth = ToTwips(lblAddress->sizeHint().width());
    // At least the height of a line of the installed font.
    const int addressHeight = std::max(kAddressLabelHeight, ToTwips(lblAddress->fontMetrics().height() + 1));
    PlaceInside(lblAddress, kAddressLabelLeft, bandTwips + 50, labelWidth, addressHeight);
    const int comboLeft = kAddressLabelLeft + labelWidth + 60;
    // The box takes what is left to the right of the label. In a strip too narrow for that it
    // keeps its earlier width, as the status text does.
    const int comboWidth = ToTwips(inner.width()) - comboLeft;
    PlaceInside(cmbAddress, comboLeft, bandTwips + 10, comboWidth >= 0 ? comboWidth : ToTwips(cmbAddress->width()),
                kAddressComboHeight);
}

void uscOpening::LayoutFavourites()
{
    // Runs for each resize of the pane, through eventFilter. Sizes are those inside the pane's
    // border.
    const int V = std::max(0, ToTwips(picFavourites->contentsRect().width()));
    const int U = ToTwips(picFavourites->contentsRect().height());
    PlaceInside(Line1, 0, kLineY, V, 15);
    // A pane too low for the list leaves it no height rather than a negative one.
    PlaceInside(ListView1, 0, kLineY + 10, V, std::max(0, U - (kLineY + 10)));
    // The buttons are set from the right in steps of 315 + 20 = 335: with V at 2805, Close is at
    // 2470, Organise at 2135 and Add at 1800.
    const int closeLeft = V - (kPaneButtonSize + 20);
    PlaceInside(cmdClose, closeLeft, 30, kPaneButtonSize, kPaneButtonSize);
    const int organizeLeft = closeLeft - (kPaneButtonSize + 20);
    PlaceInside(cmdOrganize, organizeLeft, 30, kPaneButtonSize, kPaneButtonSize);
    PlaceInside(cmdAdd, organizeLeft - (kPaneButtonSize + 20), 30, kPaneButtonSize, kPaneButtonSize);
}

// Qt sends ActivationChange when the window loses activation as well as when it gains it;
// isActiveWindow() keeps only the gain. The splitter count leaves out a pane that is closed.
void uscOpening::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back from the file manager after Organise: the list shows the folder as it is now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_organising && ssMain->count() >= 2)
        LoadFavourites();
}

// Serves two watched widgets: the pane for its resizes and the address box for Return and Enter.
// Other events go on to the base class and are handled as usual.
bool uscOpening::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picFavourites && event->type() == QEvent::Resize) {
        LayoutFavourites();
    } else if (watched == cmbAddress && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The text goes as typed, surrounding spaces included.
            LoadPage(cmbAddress->lineEdit()->text());
            // The combo box never sees this key, so its own handling of Return does not follow the
            // load just started.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Browser notifications ---------------------------------------------------------

void uscOpening::WebBrowser1_StatusTextChange(const QString& text) { txtStatus->setText(text); }

void uscOpening::WebBrowser1_ProgressChange(int progress, int progressMax)
{
    prgHTML->show();
    // The upper end is at least 1, because a range of 0 to 0 would turn the bar into Qt's busy
    // indicator.
    prgHTML->setRange(0, progressMax > 0 ? progressMax : 1);
    // Progress 50 of 100 shows a half-filled bar. Progress past the maximum hides it, as with 1 of
    // 0, and zero or less empties and hides it.
    if (progress > 0) {
        if (progress > progressMax)
            prgHTML->hide();
        else
            prgHTML->setValue(progress);
    } else {
        prgHTML->setValue(0);
        prgHTML->hide();
    }
}

void uscOpening::WebBrowser1_CommandStateChange(int command, bool enable)
{
    // The browser reports when there is a page to go back or forward to, and the two buttons
    // follow. Other commands are ignored.
    if (command == WebBrowser::CommandNavigateForward)
        ActiveBar1->SetEnabled(QStringLiteral("btnForward"), enable);
    else if (command == WebBrowser::CommandNavigateBack)
        ActiveBar1->SetEnabled(QStringLiteral("btnBack"), enable);
}

void uscOpening::WebBrowser1_BeforeNavigate2(const QString& url, bool* cancel)
{
    // An http address with nothing after the slashes names no host; it is cancelled before the
    // indicator is touched.
    if (url == QLatin1String("http:///")) {
        *cancel = true;
        return;
    }
    UpdateOnlineIndicator();
}

void uscOpening::WebBrowser1_NavigateComplete2(const QString& url)
{
    // The address reached replaces the one LoadPage recorded, which can differ after a redirect.
    // The box does not insert entries by itself, so the list grows here, by one entry for each
    // completed navigation outside the wait page, even for an address already listed.
    m_lastURL = url;
    if (!IsWaitPage(m_lastURL)) {
        cmbAddress->setEditText(m_lastURL);
        cmbAddress->addItem(m_lastURL);
    }
    UpdateOnlineIndicator();
}

void uscOpening::UpdateOnlineIndicator()
{
    // The connection object is made on first use and kept for later calls, which come before and
    // after navigations and whenever the browser reports ConnectionLearnt.
    if (!m_connection)
        m_connection = std::make_unique<CWinInetConnection>();
    // The indicator shows what could be learnt; a step that fails is passed over.
    bool connected = false;
    try {
        m_connection->Refresh();
    } catch (const ComError& e) {
        platform::PassedOver("uscOpening::UpdateOnlineIndicator", e);
    }
    // Asked even when Refresh failed, so the indicator then shows what the object holds at that
    // point.
    connected = m_connection->IsConnected();
    if (connected) {
        imgOffline->hide();
        imgOnline->show();
        lblOffline->setText(kOnline);
    } else {
        try {
            // A failure here is caught on its own, so that the pictures and text below still
            // change to offline.
            m_connection->SetGlobalOffline();
        } catch (const ComError& e) {
            platform::PassedOver("uscOpening::UpdateOnlineIndicator", e);
        }
        imgOffline->show();
        imgOnline->hide();
        lblOffline->setText(kOffline);
    }
}

// ---- Toolbar and address box --------------------------------------------------------

void uscOpening::ActiveBar1_ToolClick(const QString& key)
{
    // Keys are compared exactly with those given in BuildToolbar, and a key not named here does
    // nothing. The single try block covers every tool, the favourites pane and options dialog
    // included.
    try {
        if (key == QLatin1String("btnBack")) {
            WebBrowser1->GoBack();
        } else if (key == QLatin1String("btnForward")) {
            WebBrowser1->GoForward();
        } else if (key == QLatin1String("btnSearch")) {
            WebBrowser1->GoSearch();
        } else if (key == QLatin1String("btnHome")) {
            WebBrowser1->GoHome();
        } else if (key == QLatin1String("btnRefresh")) {
            // Offline mode is switched off before the reload, so that the reload runs with it off.
            WebBrowser1->SetOffline(false);
            WebBrowser1->Refresh();
        } else if (key == QLatin1String("btnFavourites")) {
            OpenFavourites();
        } else if (key == QLatin1String("mnuStop")) {
            WebBrowser1->Stop();
        } else if (key == QLatin1String("btnPrint")) {
            WebBrowser1->PrintPage();
        } else if (key == QLatin1String("mnuOptions")) {
            ShowOptions();
        }
    } catch (const ComError& e) {
        // A tool whose work fails does nothing more, as the toolbar's design has it.
        platform::PassedOver("uscOpening::ActiveBar1_ToolClick", e);
    }
}

void uscOpening::ShowOptions()
{
    // The dialog's parent is the top-level window and not this control, and it is destroyed when
    // this method ends.
    frmInternetOptions dialog(window());
    webdetail::RunDialog(dialog);
}

void uscOpening::LoadAddressHistory()
{
    // Listing never sets the box's own text.
    const QString text = cmbAddress->currentText();
    cmbAddress->addItems(modIEAPIs::TypedUrlHistory());
    cmbAddress->setEditText(text);
}

// ---- Favourites pane -----------------------------------------------------------------

void uscOpening::OpenFavourites()
{
    // Two widgets in the splitter mean that the pane is already open; a second click on the tool
    // then changes nothing and does not close it.
    if (ssMain->count() >= 2)
        return;
    LoadFavourites();
    WebBrowser1->hide();
    ssMain->insertWidget(0, picFavourites);
    // Extra width goes to the page at index 1 when the window grows, while the pane keeps its own.
    // The indexes hold only after the pane has been inserted at 0.
    ssMain->setStretchFactor(0, 0);
    ssMain->setStretchFactor(1, 1);
    WebBrowser1->show();
    picFavourites->show();
    const int favourites = ToPixels(kFavouritesWidth);
    // The page gets what the pane and the handle leave, and 0 when the splitter is narrower than
    // those two.
    ssMain->setSizes({favourites, std::max(0, ssMain->width() - favourites - ssMain->handleWidth())});
}

void uscOpening::cmdClose_Click()
{
    // Ends the reloads that changeEvent does on return to the window.
    m_organising = false;
    picFavourites->hide();
    ListView1->clear();
    // Giving the pane back to the control takes it out of the splitter. The count drops to 1,
    // which OpenFavourites and changeEvent read as closed.
    picFavourites->setParent(this);
    picFavourites->hide();
}

void uscOpening::LoadFavourites()
{
    // Rebuilds the list from the disk each time, so rows held from before are no longer valid
    // afterwards. With no known data folder the list stays empty.
    ListView1->clear();
    const QString folder = modFavourites::FavouritesFolder();
    if (folder.isEmpty())
        return;
    for (const modFavourites::Shortcut& s : modFavourites::SearchFolder(folder)) {
        // A row made with the tree as its parent is appended to it and owned by it; clear()
        // deletes it.
        auto* row = new FavouriteItem(ListView1);
        row->setText(0, s.title);
        row->setText(1, s.address);
    }
    // New rows arrive in folder order. Once a header has been clicked, its column and direction
    // are applied again after each reload.
    if (m_sorted)
        ListView1->sortItems(m_sortColumn, m_sortOrder);
}

void uscOpening::cmdAdd_Click()
{
    // A blank address box opens no dialog, but the list is still read again.
    try {
        const QString address = CurrentURL();
        if (!address.trimmed().isEmpty()) {
            const QString title = WebBrowser1->title().trimmed();
            // A page without a title is offered under its address.
            frmAddFavourite dialog(address, title.isEmpty() ? address : title, window());
            webdetail::RunDialog(dialog);
        }
        LoadFavourites();
    } catch (const ComError& e) {
        // The list is read again on the next click, as the design has it.
        platform::PassedOver("uscOpening::cmdAdd_Click", e);
    }
}

// The favourites are organised in the desktop's file manager, which the
// desktop's opener starts on the folder without this thread waiting for it.
// The list is read again when the opener answers (some wait until the file
// manager ends), and again when the collector comes back to this window from
// it. A desktop that has no file manager for the folder says so.
void uscOpening::cmdOrganize_Click()
{
    const QString folder = modFavourites::FavouritesFolder();
    // The folder may not exist before the first favourite is saved, so it is made here for the
    // file manager to open.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        TellFolderNotOpened(folder, QStringLiteral("it cannot be made."));
        LoadFavourites();
        return;
    }
    // Set before the opener starts, so that a return to this window already counts even if the
    // opener has not answered yet.
    m_organising = true;
    // The answer may come after this control is gone. The guarded pointer then reads null and the
    // reload is skipped, while the folder name is held by value for the message, which needs no
    // control.
    platform::sys::CurrentLauncher().OpenDocument(
        QUrl::fromLocalFile(folder).toString(), [self = QPointer<uscOpening>(this), folder](bool opened) {
            if (!opened)
                TellFolderNotOpened(folder, QStringLiteral("no file manager could open it."));
            if (self)
                self->LoadFavourites();
        });
}

void uscOpening::TellFolderNotOpened(const QString& folder, const QString& reason)
{
    // Both values go into one arg() call, which fills the places in a single pass: a folder name
    // that itself contains "%2" is left as it is.
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Organise Favourites"),
                                QStringLiteral("The favourites folder %1 could not be opened: %2\r\n\r\nYour "
                                               "favourites are the .url files in that folder and in the folders "
                                               "within it; what is renamed, moved or removed there shows in this "
                                               "list.")
                                    .arg(folder.isEmpty() ? QStringLiteral("(none)") : folder, reason));
}

void uscOpening::ListView1_ColumnClick(int column)
{
    m_sortColumn = column;
    // The direction flips with each click, also when the click is on another column than the last
    // one.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // From now on LoadFavourites sorts after each reload; closing the pane does not reset this.
    m_sorted = true;
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    ListView1->sortItems(m_sortColumn, m_sortOrder);
}
