/*
 * A frameless dialog asks for a title (or a date), a category and a sub-category, and stores a new
 * item in a collection from them. The first time it is shown it loads the collection's captions
 * and lists, grows to fit the captions and centres itself, in that order. OK checks the entry,
 * stores the item and keeps it in m_newItem with m_cancelled false; every way of cancelling goes
 * through cmdClose_Click, which sets m_cancelled. Both ways only hide the dialog, so its members
 * can still be read afterwards.
 */
#include "itemform/frmNewItem.h"

#include "common/uscTitleBar.h"
#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "data/CollectionQueries.h"
#include "data/ItemFormQueries.h"
#include "data/modDatabase.h"
#include "itemform/WrappingLabel.h"
#include "platform/core/ComError.h"
#include "platform/core/DateReader.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/LibraryWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

namespace {

using platform::ToPixels;

// Design units, turned into pixels by ToPixels. The frame and the Cancel button both end at 6210
// (120 + 6090 and 5010 + 1200), which leaves the left margin of 120 on the right as well.
constexpr int kWidth = 6330;
constexpr int kHeight = 3375;

using LibraryWindow::Place;

// A caption, the collector's own text, shown whole: it wraps (inside a long
// word too) where the design's one line is not wide enough.
QLabel* RightLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new WrappingLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption ends at 1620, 120 short of the boxes that start at 1740. The height of 315 is
    // for one line; FitCaptions enlarges it where the text needs more.
    Place(label, 120, top, 1500, 315);
    return label;
}

QComboBox* DropDownList(QWidget* parent, const char* name, int top)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    Place(list, 1740, top, 4080, 315);
    return list;
}

// The date a text stands for, read as every date box of the program reads
// it; an invalid date for anything else (31 February among them).
QDate ReadDate(const QString& text) { return platform::DateReader::Read(text); }

// The look-up row's ID kept with the chosen entry; 0 for none.
qint32 ChosenId(const QComboBox* list)
{
    // A list without a selection has index -1 and the placeholder stands for no row, so both give
    // 0.
    if (list->currentText() == frmNewItem::kNoneDefined || list->currentIndex() < 0)
        return 0;
    return list->currentData().toInt();
}

}  // namespace

frmNewItem::frmNewItem(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmNewItem"));
    modGeneral::RegisterLoadedWindow(this);
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    Place(Frame1, 120, 700, 6090, 1900);

    // The caption texts given here are replaced in Form_Load by those of the collection.
    lblTitle = RightLabel(Frame1, "lblTitle", QStringLiteral("Title:"), 240);
    txtTitle = new QLineEdit(Frame1);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    platform::ui::LimitTyping(txtTitle, 50);
    Place(txtTitle, 1740, 240, 4080, 315);
    lblCategory = RightLabel(Frame1, "lblCategory", QStringLiteral("Category:"), 780);
    cmbCategory = DropDownList(Frame1, "cmbCategory", 780);
    lblSubCategory = RightLabel(Frame1, "lblSubCategory", QStringLiteral("Sub-Category:"), 1320);
    cmbSubCategory = DropDownList(Frame1, "cmbSubCategory", 1320);

    const QFont buttonFont(QStringLiteral("Trebuchet MS"), 9);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(buttonFont);
    Place(cmdOK, 3690, 2760, 1200, 420);
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(buttonFont);
    Place(cmdClose, 5010, 2760, 1200, 420);

    connect(cmdOK, &QPushButton::clicked, this, &frmNewItem::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmNewItem::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmNewItem::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmNewItem::uscTitleBar1_MoveWindow);
}

frmNewItem::~frmNewItem()
{
    // Unloading forgets the properties set for this use.
    m_collectionId = 0;
    m_inventoryFunction = 0;
}

void frmNewItem::setVisible(bool visible)
{
    // Loading happens before the base class shows the window, so it first appears with its final
    // size and place. The flag is set before Form_Load, so a nested call cannot load twice, and
    // showing the dialog again after a hide keeps its lists and text.
    if (visible && !m_loaded) {
        m_loaded = true;
        Form_Load();
        FitCaptions();
        // Centred on the screen.
        platform::ui::CentreOnScreen(*this);
    }
    QDialog::setVisible(visible);
}

void frmNewItem::FitCaptions()
{
    // Listed from top to bottom: each row is moved by what the rows above it have grown.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {lblTitle, txtTitle}, {lblCategory, cmbCategory}, {lblSubCategory, cmbSubCategory}};
    int grown = 0;
    for (const auto& [label, box] : rows) {
        label->move(label->x(), label->y() + grown);
        box->move(box->x(), box->y() + grown);
        // The call is virtual and reaches WrappingLabel, which also counts lines broken inside a
        // word. If only the Category caption needs 14 pixels more, its label grows by 14, the
        // Sub-Category row moves down by 14, and so do the buttons, while the frame and the window
        // get 14 taller. A caption that needs less than its height is not shrunk.
        const int extra = label->heightForWidth(label->width()) - label->height();
        if (extra > 0) {
            label->resize(label->width(), label->height() + extra);
            grown += extra;
        }
    }
    if (grown == 0)
        return;
    Frame1->resize(Frame1->width(), Frame1->height() + grown);
    for (QWidget* button : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdClose)})
        button->move(button->x(), button->y() + grown);
    // The constructor fixed the size, so the larger one has to be fixed anew; a plain resize would
    // be held to the old limits.
    setFixedSize(width(), height() + grown);
}

void frmNewItem::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("New Item"));
    // Zero means not set, and the session's current value is taken. This must come before the
    // captions and lists are read, as both are fetched by m_collectionId.
    if (m_collectionId == 0)
        m_collectionId = Session::Current().CurrentCollectionID;
    if (m_inventoryFunction == 0)
        m_inventoryFunction = Session::Current().CurrentCollectionType;

    // The set exists even when loading it fails: the error is reported, and the Caption calls
    // below still have an object to ask.
    m_captionSet = std::make_unique<CCaptionSet>();
    try {
        m_captionSet->LoadForCollection(static_cast<qint32>(m_collectionId));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmNewPennet"), QStringLiteral("Form_Load"), e.Description());
    }

    platform::ui::Hourglass hourglass;
    modGeneral::ApplyFormScheme(this);
    // With function 2 the txtTitle box takes a date instead of a title, so its label carries that
    // caption; cmdOK_Click makes the same distinction.
    lblTitle->setText(
        m_captionSet->Caption(m_inventoryFunction == 2 ? QStringLiteral("OriginalDate") : QStringLiteral("Title")));
    lblCategory->setText(m_captionSet->Caption(QStringLiteral("Category")));
    lblSubCategory->setText(m_captionSet->Caption(QStringLiteral("SubCategory")));
    PopulateCategory();
    PopulateSubCategory();
}

void frmNewItem::PopulateCategory()
{
    PopulateList(cmbCategory, QStringLiteral("Category"), QStringLiteral("PopulateCategory"));
}

void frmNewItem::PopulateSubCategory()
{
    PopulateList(cmbSubCategory, QStringLiteral("SubCategory"), QStringLiteral("PopulateSubCategory"));
}

// Fills a drop-down list from a look-up table of the collection; the table's
// name column has the table's own name. Each entry keeps its row's ID, so
// two rows with the same name are both listed and both choosable.
void frmNewItem::PopulateList(QComboBox* list, const QString& table, const QString& procedure)
{
    // Without a connection the list stays as it was; an empty one makes ChosenId give 0.
    auto* cn = modDatabase::SharedConnection();
    if (!cn)
        return;
    try {
        list->clear();
        list->setEnabled(true);
        // The table's name is passed twice, as table and as name column. In the rows that come
        // back, field 0 is the ID and field 1 the name.
        platform::db::Recordset rs =
            ItemFormQueries::LookupRows(*cn, table, table, static_cast<qlonglong>(m_collectionId));
        for (; !rs.Eof(); rs.MoveNext())
            list->addItem(rs.Field(1).toString(), rs.Field(0).toInt());
        // An empty table leaves one disabled placeholder entry with ID 0, so the item is stored
        // without a look-up row.
        if (list->count() == 0) {
            list->addItem(kNoneDefined, 0);
            list->setCurrentIndex(0);
            list->setEnabled(false);
        } else {
            // The first row is preselected, so an item gets that row's ID unless the user picks
            // another.
            list->setCurrentIndex(0);
        }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmNewPennet"), procedure, e.Description());
    }
}

void frmNewItem::Warn(const QString& text)
{
    CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), text, modGeneral::FormColour(), false, false, true,
                                         false);
}

void frmNewItem::cmdOK_Click()
{
    QDate date;
    // A failed check warns and returns with the dialog still open and the entry kept for
    // correction.
    if (m_inventoryFunction == 2) {
        date = ReadDate(txtTitle->text());
        if (!date.isValid()) {
            Warn(QStringLiteral("Please enter a valid date for the new item"));
            return;
        }
    } else if (txtTitle->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("Please enter a valid title for the new item"));
        return;
    }

    try {
        // An item is only ever stored in a collection that a view lists.
        auto* cn = modDatabase::SharedConnection();
        // The tests run from left to right, so the connection is known to exist before the query
        // uses it.
        if (m_collectionId <= 0 || !cn ||
            CollectionQueries::CountWithId(*cn, static_cast<qlonglong>(m_collectionId)).toLongLong() == 0) {
            Warn(QStringLiteral("There is no collection to add the new item to. Please open a collection first."));
            return;
        }
        // The setters are called between BeginEdit and ApplyEdit. A ComError from any of these
        // calls goes to the handler below, which reports it and leaves the dialog open, with
        // m_newItem and m_cancelled unchanged.
        auto item = std::make_shared<CItem>();
        item->BeginEdit();
        if (m_inventoryFunction == 2) {
            // Whichever of title and date was not asked for is set to a single blank.
            item->SetOriginalDate(platform::ToStoredDate(date));
            item->SetTitle(QStringLiteral(" "));
        } else {
            // Trimming served only the check above: the title is stored as typed, with any blanks
            // around it.
            item->SetTitle(txtTitle->text());
            item->SetOriginalDate(QStringLiteral(" "));
        }
        item->SetCollectionID(static_cast<qint32>(m_collectionId));
        item->SetCategory(ChosenId(cmbCategory));
        item->SetSubCategory(ChosenId(cmbSubCategory));
        item->SetArchived(false);
        item->ApplyEdit();
        // The result is handed over only once ApplyEdit has returned.
        m_newItem = item;
        m_cancelled = false;
        hide();
        m_collectionId = 0;
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmNewPennet"), QStringLiteral("cmdOK_Click"), e.Description());
    }
}

void frmNewItem::cmdClose_Click()
{
    // Hiding the dialog also ends a running exec(). The outcome is in m_cancelled, not in the
    // dialog's result code.
    m_collectionId = 0;
    m_inventoryFunction = 0;
    m_cancelled = true;
    hide();
}

// QDialog calls this for the Escape key, which therefore cancels just as the button does.
void frmNewItem::reject() { cmdClose_Click(); }

// The title bar gives the position in design units, while move() takes pixels.
void frmNewItem::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }
