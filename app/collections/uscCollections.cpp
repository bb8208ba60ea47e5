/*
 * Draws the collections as HTML cards in an embedded page and turns clicks on the cards' links
 * back into commands. The CollectionCards functions keep no state: PageHtml builds the markup from
 * the session's CollectionList, WritePage puts it into a frame of the page, and ReadCommand
 * decodes the link addresses that Card wrote, so these two must keep to one format. The
 * uscCollections widget owns the browser, cancels a navigation it recognises as a command and runs
 * the command instead. A change to the list ends with the whole page being written again. LoadPage
 * has to come before PopulateCollections, because the markup goes into an element of the loaded
 * page.
 */
#include "collections/uscCollections.h"

#include "collections/frmCollection.h"
#include "data/CCollection.h"
#include "data/CCollections.h"
#include "data/CollectionType.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/photo/PhotoReader.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ToolBands.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <unistd.h>

using platform::ComError;
namespace html = platform::html;

namespace CollectionCards {

namespace {

// Compared with the marker's value, not with a count of tries. With no list, the first step in
// WritePage climbs from marker 1 and gets twenty tries; the second starts at 11 and gets ten.
constexpr int kRetryLimit = 20;

// Pads to at least six digits, so 42 gives "000042"; a longer ID such as 1234567 keeps all its
// digits, which is why TrailingNumber has to look beyond six.
QString IdText(long id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }

// The number an address ends in: its last `width` characters, or all its
// trailing digits when there are more (IDs beyond six digits).
long TrailingNumber(const QString& address, int width)
{
    // With width 6, "#edt000042" has exactly six trailing digits, so the last six characters are
    // read and give 42. "C1234567" has seven, so the whole run is taken; cutting it to six would
    // give 234567, another collection's ID.
    const auto match = QRegularExpression(QStringLiteral("(\\d+)$")).match(address);
    const QString digits =
        match.hasMatch() && match.captured(1).size() > width ? match.captured(1) : address.right(width);
    bool ok = false;
    const long id = digits.toLong(&ok);
    // The length test catches an address that is shorter than the width although it reads as a
    // number, such as "42". The error ends up in the handler of uscCollections::BeforeNavigate,
    // which cancels the navigation.
    if (!ok || digits.size() < width)
        throw ComError(13, QStringLiteral("RailkeepApp"), QStringLiteral("Type mismatch"));
    return id;
}

// Layouts, spotting groups and unknown numbers have no label and give an empty string; Card then
// shows just the item count.
QString TypeLabel(int collectionType)
{
    switch (static_cast<CollectionType>(collectionType)) {
    case CollectionType::SpottingInventory:
        return QStringLiteral("(spotting inventory)");
    case CollectionType::ModelInventory:
        return QStringLiteral("(model inventory)");
    case CollectionType::GeneralInventory:
        return QStringLiteral("(general inventory)");
    default:
        return QString();
    }
}

// Builds one card. The marker is set before each stage, so that when a call such as ThumbPath or
// CountItems raises an error, WritePage can report how far the page had got.
QString Card(const CCollection& c, const QString& colour, const Style& style, QString& marker)
{
    const QString label = style.listDialog ? QString() : TypeLabel(c.CollectionType());
    marker = QStringLiteral("7");
    QString html =
        QStringLiteral("<br><table class=card width=85% bgcolor=") + colour +
        QStringLiteral(" align=center style='border:2px solid black' border=0><tr><td width=100 valign=top>");
    html +=
        BuildImageTag(c.ThumbPath()) + QStringLiteral("</td><td valign=top>") +
        QStringLiteral("<table cellpadding=0 cellspacing=0 width=100% border=0><tr><td colspan=2><div class=heading>");
    marker = QStringLiteral("8");
    const QString id = IdText(c.ID());
    const QString name = html::HtmlEscape(c.CollectionName());
    // In the list dialog the collection that is already current gets a plain heading instead of a
    // link, so it cannot be opened from its own card.
    if (style.listDialog && c.ID() == style.currentCollectionId)
        html += name + QStringLiteral("</div></td></tr>");
    else
        html +=
            QStringLiteral("<a href='C") + id + QStringLiteral("'>") + name + QStringLiteral("</a></div></td></tr>");
    marker = QStringLiteral("9");
    html += QStringLiteral("<tr><td width=%1><div class=bodytext>")
                .arg(style.listDialog ? QStringLiteral("70%") : QStringLiteral("50%")) +
            label + QStringLiteral(" ") + QString::number(c.CountItems()) + QStringLiteral(" items</div></td></tr>");
    // ReadCommand relies on this shape: three letters straight after the "#", then the padded ID
    // at the very end of the address.
    html += QStringLiteral("<td align=right><a class=heading href='#rem") + id +
            QStringLiteral("'>remove</a> <a class=heading href='#edt") + id + QStringLiteral("'>edit</a></td></tr>");
    html += QStringLiteral("<tr><td colspan=2><hr size=1></td></tr></table><table width=100% border=0 valign=top>"
                           "<tr><td width=100 valign=top><div class=bodytextbold>Description:</div></td>");
    html += QStringLiteral("<td><div class=bodytext>") + html::HtmlEscape(c.Description()) +
            QStringLiteral("</div></td><tr>");
    html += QStringLiteral("<tr><td width=100 valign=top><div class=bodytextbold>Created On:</div></td>");
    html += QStringLiteral("<td><div class=bodytext>") + html::HtmlEscape(CreationDate(c.DateAdded())) +
            QStringLiteral("</div></td></tr></table></td></tr></table>");
    return html;
}

}  // namespace

// A screen exactly 1024 pixels wide takes the wide page. Either page must offer the frame and the
// "mainbody" element that WritePage fills.
QString PagePath()
{
    const bool narrow = platform::sys::ScreenWidthPixels() < 1024;
    return platform::sys::ProgramFile(narrow ? QStringLiteral("openweb800/form/ycdefault.htm")
                                             : QStringLiteral("openweb1024/form/ycdefault.htm"));
}

// Shrinks a picture to fit the box and keeps its proportions; one that already fits is returned
// unchanged, never enlarged. For 400x300 in a 100x100 box, the height step gives 133x100 and the
// width step then gives 100x75.
QSize SetCorrectPictureRatio(const QSize& picture, const QSize& box)
{
    double width = picture.width();
    double height = picture.height();
    // Rounding to the nearest whole pixel, halves to even.
    if (height > box.height()) {
        width = std::nearbyint(width * box.height() / height);
        height = box.height();
    }
    // Tests the width as the height step left it, so both limits hold at the end: this step can
    // only make the height smaller still.
    if (width > box.width()) {
        height = std::nearbyint(height * box.width() / width);
        width = box.width();
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QString BuildImageTag(const QString& path)
{
    const QString placeholder = QStringLiteral("<img width=100 height=100 border=1 src='noimage.gif'>");
    if (path.isEmpty())
        return placeholder;
    // The size from the file's header, upright: the page is served a
    // thumbnail made at the card's size, never the photograph itself.
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    // A missing or unreadable picture costs the card its thumbnail only; the rest of the page is
    // still built.
    if (!info.Ok())
        return placeholder;
    const QSize size = SetCorrectPictureRatio(info.size, QSize(100, 100));
    // The path sits between apostrophes: they are escaped with the rest.
    return QStringLiteral("<img width=%1 height=%2 border=1 src='").arg(size.width()).arg(size.height()) +
           html::HtmlEscape(path, true) + QStringLiteral("'><br>");
}

// Goes from the stored text to the short date and from there to the long form, for example
// "Monday, 05 March 2001" in an English locale. A blank date gives an empty string, and a short
// date that cannot be parsed is shown as it stands.
QString CreationDate(const QString& storedDate)
{
    const QString shortDate = modGeneral::FormatStoredDate(storedDate);
    if (shortDate.trimmed().isEmpty())
        return shortDate.trimmed();
    const QDate date = platform::ParseShortDate(shortDate);
    return date.isValid() ? QLocale().toString(date, QStringLiteral("dddd, dd MMMM yyyy")) : shortDate;
}

QString PageHtml(const CCollections* list, int collectionType, const QString& colour, const Style& style,
                 QString& marker)
{
    // Raises the one error number that WritePage tries again. It is thrown before the marker is
    // touched, so the marker can go on counting the tries.
    if (!list)
        throw ComError(html::errors::ObjectNotSet, QStringLiteral("RailkeepApp"),
                       QStringLiteral("Object variable or With block variable not set"));
    // The leading space belongs to the word, as it is appended directly to the number: "You have 1
    // layout", "You have 0 layouts".
    QString singular = QStringLiteral(" inventory");
    QString plural = QStringLiteral(" inventories");
    if (style.listDialog) {
        singular = QStringLiteral(" collection");
        plural = QStringLiteral(" collections");
    } else if (collectionType == CollectionType::Layouts) {
        singular = QStringLiteral(" layout");
        plural = QStringLiteral(" layouts");
    } else if (collectionType == CollectionType::SpottingGroup) {
        singular = QStringLiteral(" spotting group");
        plural = QStringLiteral(" spotting groups");
    }
    // The list dialog puts "#" before the colour, while the main list uses the value as it comes.
    // The cards are given this finished value too, so they match the heading table.
    const QString bg = style.listDialog ? QStringLiteral("#") + colour : colour;
    QString page = QStringLiteral("<br><table width=85% bgcolor=") + bg +
                   QStringLiteral(" align=center style='border:1px solid black'><tr>");
    marker = QStringLiteral("2");
    const int count = list->Count();
    const QString counted = QStringLiteral("You have ") + QString::number(count) + (count == 1 ? singular : plural);
    if (style.listDialog) {
        page += QStringLiteral("<td colspan=3><div align=left class=bodytextbold>") + counted +
                QStringLiteral("</div></td></tr><tr>");
        marker = QStringLiteral("3");
        page += QStringLiteral("<td colspan=3><div align=left class=bodytext>");
        if (style.showClose)
            page += QStringLiteral("<a href='close'>close</a> ");
        page += QStringLiteral("<a href='#add'>add new collection</a> <a href='help'>help</a></div></td>");
    } else {
        page += QStringLiteral("<td colspan=3><div align=left class=heading>") + counted +
                QStringLiteral("</div></td></tr><tr>");
        marker = QStringLiteral("3");
    }
    marker = QStringLiteral("6");
    page += QStringLiteral("</tr></table>");
    // Every collection in the list gets a card; collectionType picks the wording above and filters
    // nothing.
    for (const auto& c : list->NewEnum())
        page += Card(*c, bg, style, marker);
    marker = QStringLiteral("10");
    return page;
}

// Tells a command from an ordinary address by its ending. "#add", "#edt000042" and "#rem000042"
// are looked for first, then "C000042"; "close" and "help" are tried last. Whatever matches none
// of these stays None, and uscCollections::BeforeNavigate lets it load normally.
Command ReadCommand(const QString& address)
{
    Command c;
    const int hash = address.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        const QString word = address.mid(hash + 1, 3);
        if (word == QLatin1String("add")) {
            c.kind = Command::Add;
            return c;
        }
        if (word == QLatin1String("edt") || word == QLatin1String("rem")) {
            c.kind = word == QLatin1String("edt") ? Command::Edit : Command::Remove;
            c.collectionId = TrailingNumber(address, 6);
            return c;
        }
    } else if (address.right(7).startsWith(QLatin1Char('C')) ||
               QRegularExpression(QStringLiteral("C\\d{7,}$")).match(address).hasMatch()) {
        // The last seven characters cover "C" with a padded six-digit ID; the pattern in the
        // condition adds the IDs of seven digits and more, where the "C" stands further left.
        c.kind = Command::Open;
        c.collectionId = TrailingNumber(address, 6);
        return c;
    }
    if (address.endsWith(QLatin1String("close")))
        c.kind = Command::Close;
    else if (address.endsWith(QLatin1String("help")))
        c.kind = Command::Help;
    return c;
}

// A null collection makes the dialog start without an existing one, as Add needs. Everything is
// handed over before the dialog runs, and ChangesMade is read while the dialog object still
// exists.
bool RunCollectionDialog(const std::shared_ptr<CCollection>& collection, std::optional<int> inventoryFunction)
{
    auto dialog = std::make_unique<frmCollection>();
    dialog->SetCollection(collection);
    if (inventoryFunction)
        dialog->SetInventoryFunction(*inventoryFunction);
    platform::ui::RunModal(*dialog);
    return dialog->ChangesMade();
}

// Carries out the commands that change the list and returns true even when the user cancelled,
// since the command has been dealt with. False leaves Open, Close and Help to the caller.
bool RunListCommand(const Command& command, const std::function<void()>& rewritePage)
{
    switch (command.kind) {
    case Command::Add:
    case Command::Edit: {
        std::shared_ptr<CCollection> collection;
        if (command.kind == Command::Edit) {
            // Loads a separate object by ID, so the dialog does not work on the instance held in
            // the session's list.
            collection = std::make_shared<CCollection>();
            collection->Load(static_cast<qint32>(command.collectionId));
        }
        if (RunCollectionDialog(collection, std::nullopt)) {
            // The page is drawn from whatever the session's CollectionList holds at that moment,
            // so GetCollections is called before the rewrite.
            MainWindowLink::Current().GetCollections();
            rewritePage();
        }
        return true;
    }
    case Command::Remove:
        // Rewritten whatever the answer was.
        MainWindowLink::Current().RemoveCollection(command.collectionId);
        rewritePage();
        return true;
    default:
        return false;
    }
}

// Builds the markup first and writes it second, each step with its own tries. A ComError does not
// reach the caller: it is reported under objectName with the last marker in brackets.
void WritePage(html::Browser& browser, int collectionType, const Style& style, const QString& objectName)
{
    QString marker = QStringLiteral("0");
    marker = QStringLiteral("1");
    // A page or frame not there (error 91) is tried again up to marker 20,
    // then reported with the marker reached. The page model loads its files
    // as it is navigated, so nothing is waited for between the tries: a
    // frame missing once the page has loaded does not come later.
    auto retrying = [&marker](const auto& step) {
        for (;;) {
            try {
                return step();
            } catch (const ComError& e) {
                // Any other error number leaves at once, because only a missing object is worth
                // another try.
                if (e.Number() != html::errors::ObjectNotSet || marker.toInt() >= kRetryLimit)
                    throw;
                marker = QString::number(marker.toInt() + 1);
            }
        }
    };
    try {
        const QString colour = modGeneral::SystemColor(false, 4);
        const QString page = retrying(
            [&] { return PageHtml(Session::Current().CollectionList.get(), collectionType, colour, style, marker); });
        // Starts the second step's count afresh; without it the tries would go on from wherever
        // PageHtml left the marker.
        marker = QStringLiteral("11");
        retrying([&] {
            browser.DocumentAt(QStringLiteral("2"))->ElementById(QStringLiteral("mainbody"))->SetInnerHtml(page);
        });
    } catch (const ComError& e) {
        modErrorHandling::ReportError(objectName, QStringLiteral("PopulateCollections(") + marker + QLatin1Char(')'),
                                      e.Description());
    }
}

// The view is given the browser's address and does not take it over; the caller keeps the browser,
// while parent owns the view.
html::PageView* MakeView(html::Browser& browser, QWidget* parent)
{
    html::AllowEngineWithoutSandboxForRoot();
    auto* view = new html::PageView(&browser, parent);
    view->setObjectName(QStringLiteral("WebBrowser1"));
    return view;
}

}  // namespace CollectionCards

using CollectionCards::Command;

// Sets up the tool bar and the browser model but no page view, which waits for the first
// showEvent.
uscCollections::uscCollections(QWidget* parent) : QWidget(parent), m_browser(std::make_unique<html::Browser>())
{
    setObjectName(QStringLiteral("uscCollections1"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    ActiveBar1 = new platform::ui::ToolBands(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    QAction* add = ActiveBar1->AddToBand(QStringLiteral("Toolbar"), QStringLiteral("mnuAddNew"),
                                         QStringLiteral("Add New Inventory"));
    add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ActiveBar1->ToolBar()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding spacer takes up the width to the right of the button.
    auto* spacer = new QWidget(ActiveBar1->ToolBar());
    spacer->setObjectName(QStringLiteral("mnuSpace"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ActiveBar1->ToolBar()->addWidget(spacer);
    m_layout->addWidget(ActiveBar1->ToolBar());
    connect(ActiveBar1, &platform::ui::ToolBands::ToolClicked, this, [this](const QString& name) {
        if (name != QLatin1String("mnuAddNew"))
            return;
        try {
            // No collection is passed, so the dialog adds a new one, with the session's current
            // type as its inventory function. The list is fetched and drawn again only if the
            // dialog reports changes.
            if (CollectionCards::RunCollectionDialog(nullptr, Session::Current().CurrentCollectionType)) {
                MainWindowLink::Current().GetCollections();
                PopulateCollections(Session::Current().CurrentCollectionType);
            }
        } catch (const ComError& e) {
            modErrorHandling::ReportError(QStringLiteral("uscCollections"), QStringLiteral("ActiveBar1_Click"),
                                          e.Description());
        }
    });

    // The slot gets the request by reference and answers through its cancel member, so it has to
    // run before the signal returns.
    connect(m_browser.get(), &html::Browser::BeforeNavigate, this, &uscCollections::BeforeNavigate);
    AddStartupPercentage(5);
}

// Defined where html::Browser is a complete type, which the unique_ptr needs in order to delete
// it.
uscCollections::~uscCollections() = default;

void uscCollections::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again each time the widget reappears; the view is made on the first one
    // only.
    if (WebBrowser1)
        return;
    WebBrowser1 = CollectionCards::MakeView(*m_browser, this);
    m_layout->addWidget(WebBrowser1, 1);
}

void uscCollections::LoadPage()
{
    // The model loads the page and its frames as it navigates: nothing to wait for.
    m_browser->NavigateToFile(CollectionCards::PagePath());
}

void uscCollections::PopulateCollections(int collectionType)
{
    modErrorHandling::TraceEnter(QStringLiteral("uscCollections"), QStringLiteral("PopulateCollections"));
    // A type number outside this range leaves the window caption alone, but the page is still
    // written, with the "inventory" wording.
    if (collectionType >= CollectionType::None && collectionType <= CollectionType::SpottingGroup)
        MainWindowLink::Current().SetCaption(QStringLiteral("Railkeep") +
                                             MainWindowLink::Current().TitleSuffix(collectionType));
    CollectionCards::WritePage(*m_browser, collectionType, {}, QStringLiteral("uscCollections"));
}

// Opens a collection from code by making up the address its card would carry, such as "C000042".
// It therefore takes the same path as a click, and a ComError is reported there rather than thrown
// to the caller.
void uscCollections::ChooseCollection(long collectionId)
{
    html::NavigateRequest request;
    request.href = QStringLiteral("C%1").arg(collectionId, 6, 10, QLatin1Char('0'));
    BeforeNavigate(request);
}

void uscCollections::BeforeNavigate(html::NavigateRequest& request)
{
    try {
        const Command command = CollectionCards::ReadCommand(request.href);
        if (command.kind == Command::None)
            return;
        // Set before the command runs: the address is only a message to the program and must not
        // be loaded as a page.
        request.cancel = true;
        if (CollectionCards::RunListCommand(command,
                                            [this] { PopulateCollections(Session::Current().CurrentCollectionType); }))
            return;
        if (command.kind == Command::Open) {
            OpenCard(command.collectionId);
        } else if (command.kind == Command::Close) {
            m_cancelled = true;
        } else if (command.kind == Command::Help) {
            modGeneral::OpenHelpFile(QStringLiteral("Hearthward.html"));
        }
    } catch (const ComError& e) {
        // A malformed command goes nowhere.
        request.cancel = true;
        modErrorHandling::ReportError(QStringLiteral("uscCollections"), QStringLiteral("WebBrowser1_BeforeNavigate2"),
                                      e.Description());
    }
}

// Makes a collection the current one and announces it. If Load fails, the session's collection
// type stays as it was and no signal goes out; uscCollections::BeforeNavigate reports the error.
void uscCollections::OpenCard(long collectionId)
{
    // The loading mark and the pointer come back whatever happens below.
    struct LoadingMark {
        LoadingMark() { Session::Current().LoadingMark = true; }
        ~LoadingMark() { Session::Current().LoadingMark = false; }
    } loading;
    m_collectionId = collectionId;
    Session::Current().NoCollectionMark = false;
    // Loaded only to learn its type; listeners get the ID alone.
    CCollection collection;
    collection.Load(static_cast<qint32>(collectionId));
    // Has to be stored before the signal, so that slots reading the session find the new
    // collection's type.
    Session::Current().CurrentCollectionType = collection.CollectionType();
    platform::ui::Hourglass busy;
    emit CollectionSelected(m_collectionId);
    // Gives the pointer back as soon as the slots called directly by the signal are done; if one
    // of them throws, the guard objects clean up instead.
    busy.Restore();
    Session::Current().LoadingMark = false;
}
