/*
 * Builds the frameless window with its collection box and two lists, and leaves filling them to
 * the dialog that derives from it. The constructor only makes, places and wires controls; the
 * first show applies the colour scheme and starts PopulateCollections. FillBox then loads the box,
 * and the entry it selects reaches cmbCollections_Click through the box's signal, as a later
 * choice by the user does. The derived dialog and this code share m_names, which turns the box's
 * text back into an ID, and m_chosen, the collection that new items go to.
 */
#include "layouts/LinkDialog.h"

#include "common/uscTitleBar.h"
#include "layouts/LinkLists.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Placement.h"
#include "session/MainWindowLink.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/TextList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

using platform::ToPixels;
using platform::ui::Place;

namespace {

constexpr int kWidth = 9255;
constexpr int kHeight = 6555;
// Positions inside Frame1, in the units ToPixels converts. The left list ends at 120 + 3750 =
// 3870, and the right one at 5430 + 3465 = 8895, 120 short of the frame's width of 9015.
constexpr int kListTop = 1250;
constexpr int kListHeight = 3250;
constexpr int kLeftList = 120;
constexpr int kLeftWidth = 3750;
constexpr int kMiddle = 3990;
constexpr int kRightList = 5430;
constexpr int kRightWidth = 3465;

}  // namespace

LinkDialog::LinkDialog(const Texts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_caption(QString::fromUtf8(texts.caption))
{
    // Trapped and Report pass this name on as the source of a trace or an error.
    setObjectName(QString::fromUtf8(texts.objectName));
    setWindowTitle(m_caption);
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    Frame1 = new QGroupBox(QString::fromUtf8(texts.frameTitle), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 660, kWidth - 240, 5250);

    Label1 = new QLabel(QString::fromUtf8(texts.boxLabel), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, kLeftList, 300, 3000, 270);
    cmbCollections = new QComboBox(Frame1);
    cmbCollections->setObjectName(QStringLiteral("cmbCollections"));
    // The collection box takes no typing: only Up and Down move its choice.
    platform::ui::TakesNoTyping(cmbCollections);
    Place(cmbCollections, kLeftList, 570, 3300, 330);
    cmdNewInventory = new QToolButton(Frame1);
    cmdNewInventory->setObjectName(QStringLiteral("cmdNewInventory"));
    cmdNewInventory->setToolTip(QString::fromUtf8(texts.newCollectionTip));
    cmdNewInventory->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    cmdNewInventory->setAutoRaise(true);
    Place(cmdNewInventory, kLeftList + 3400, 540, 390, 390);

    Label2 = new QLabel(QString::fromUtf8(texts.leftLabel), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Place(Label2, kLeftList, kListTop - 270, kLeftWidth, 270);
    lstNotAdded = LinkLists::MakeList(Frame1, QStringLiteral("lstNotAdded"), true, 13);
    Place(lstNotAdded, kLeftList, kListTop, kLeftWidth, kListHeight);
    cmdAddItem = new QPushButton(QString::fromUtf8(texts.addItemText), Frame1);
    cmdAddItem->setObjectName(QStringLiteral("cmdAddItem"));
    Place(cmdAddItem, kLeftList, kListTop + kListHeight + 150, 2900, 375);

    cmdAdd = new QPushButton(QStringLiteral("Add >"), Frame1);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    // The button is 5430 - 3990 - 120 = 1320 wide, which leaves 120 free on either side between
    // the lists.
    Place(cmdAdd, kMiddle, kListTop + 450, kRightList - kMiddle - 120, 375);

    Label3 = new QLabel(QString::fromUtf8(texts.rightLabel), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Place(Label3, kRightList, kListTop - 270, kRightWidth, 270);
    lstAdded = LinkLists::MakeList(Frame1, QStringLiteral("lstAdded"), false, 13);
    Place(lstAdded, kRightList, kListTop, kRightWidth, kListHeight);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // The right edge falls at 9255 - 120 = 9135, in line with the frame's.
    Place(cmdClose, kWidth - 120 - 1095, 6030, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &LinkDialog::Close);
    // The window has no system frame to drag, so the title bar's moves are carried out here.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmdClose, &QPushButton::clicked, this, &LinkDialog::Close);
    // An index of -1 means that nothing is chosen, so the handler runs only for a real entry.
    connect(cmbCollections, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cmbCollections_Click();
    });
    modGeneral::RegisterLoadedWindow(this);
}

// Defined here because destroying m_names needs the complete TextList, which the header only
// declares.
LinkDialog::~LinkDialog() = default;

void LinkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A later show keeps the lists and the choice as they were. The filling waits for the first
    // show because a constructor can't reach the derived PopulateCollections.
    if (m_opened)
        return;
    m_opened = true;
    uscTitleBar1->SetCaption(m_caption);
    modGeneral::ApplyFormScheme(this);
    PopulateCollections();
}

void LinkDialog::reject() { Close(); }

void LinkDialog::Close()
{
    hide();
    // The qualified call matters: a plain reject() would come back to Close without end.
    QDialog::reject();
}

void LinkDialog::Report(const QString& procedure, const QString& description)
{
    modErrorHandling::ReportError(objectName(), procedure, description);
}

// Only a ComError is reported and ends here; other exceptions pass on to the caller.
void LinkDialog::Trapped(const QString& procedure, const std::function<void()>& command)
{
    modErrorHandling::TraceEnter(objectName(), procedure);
    try {
        command();
    } catch (const platform::ComError& e) {
        Report(procedure, e.Description());
    }
}

bool LinkDialog::FillBox(int collectionType)
{
    // Both resets must precede the fill, which selects an entry and so runs cmbCollections_Click
    // before it returns. With no collections the handler doesn't run, m_chosen stays 0 and the
    // result is false.
    m_names = std::make_unique<TextList>();
    m_chosen = 0;
    return LinkLists::FillCollectionBox(cmbCollections, *m_names, collectionType) > 0;
}

qint32 LinkDialog::ChosenFromBox() const
{
    // The keys are IDs stored as text, so "42" comes back as 42; before the first FillBox the
    // result is 0.
    return m_names ? m_names->GetKey(cmbCollections->currentText()).toInt() : 0;
}

bool LinkDialog::AddItemToCollection(long inventoryFunction)
{
    // Uses m_chosen, not the box's text, so the choice must have been stored there first.
    return MainWindowLink::Current().AddItem(this, m_chosen, inventoryFunction);
}

bool LinkDialog::AddCollection(int inventoryFunction, const QString& caption)
{
    return MainWindowLink::Current().AddCollection(this, inventoryFunction, caption);
}
