/*
 * Edits the time and notes of one spot, checks the time as it is typed, and stores the result on
 * Save. SetID decides between a new spot and a stored one; a new one also needs SetSpottingID and
 * SetItemID. These calls must come before the first show, because showEvent uses the two IDs once
 * to look up the item's title and the occasion's date. Save and Cancel both set m_changesMade and
 * hide the dialog without destroying it, so the caller can read the answer afterwards.
 */
#include "layouts/frmSpot.h"

#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "data/CSpottingItem.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

using platform::ToPixels;

namespace {

// In twips, like the positions handed to Place below.
constexpr int kWidth = 5715;
constexpr int kHeight = 4620;
// The item and date boxes' fixed background.
const QColor kDetailsBack(0xE7, 0xE9, 0xD8);

using platform::ui::Place;

QLabel* RightLabel(const QString& text, QWidget* parent, const QString& name, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont f(QStringLiteral("MS Sans Serif"), 8);
        f.setPointSizeF(8.25);
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QLineEdit* DetailBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setPointSizeF(8.25);
    f.setBold(true);
    box->setFont(f);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, kDetailsBack);
    box->setPalette(p);
    box->setAutoFillBackground(true);
    return box;
}

}  // namespace

frmSpot::frmSpot(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSpot"));
    setWindowTitle(QStringLiteral("Spot"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 660, kWidth - 240, 1020);
    Label3 = RightLabel(QStringLiteral("Item:"), Frame1, QStringLiteral("Label3"), true);
    Place(Label3, 120, 180, 900, 300);
    txtItem = DetailBox(Frame1, QStringLiteral("txtItem"));
    // 5715 - 240 - 1260 = 4215, so the box runs from 1140 to 5355 and ends 120 inside the frame's
    // width of 5475.
    Place(txtItem, 1140, 180, kWidth - 240 - 1260, 300);
    Label4 = RightLabel(QStringLiteral("Date:"), Frame1, QStringLiteral("Label4"), true);
    Place(Label4, 120, 570, 900, 300);
    txtDate = DetailBox(Frame1, QStringLiteral("txtDate"));
    Place(txtDate, 1140, 570, 2000, 300);

    fraTitle = new QGroupBox(this);
    fraTitle->setObjectName(QStringLiteral("fraTitle"));
    Place(fraTitle, 120, 1740, kWidth - 240, 2220);
    Label1 = RightLabel(QStringLiteral("Time Spotted:"), fraTitle, QStringLiteral("Label1"), false);
    // The design's 1200 twips hold the caption in its own face only; the
    // labels take what the installed font needs, and the boxes move over.
    const int labelWidth =
        std::max(1200, platform::ToTwips(Label1->fontMetrics().horizontalAdvance(Label1->text()) + 4));
    // At the least label width of 1200 the boxes start at 1320; the notes box is then 4035 wide
    // and ends at 5355. A wider label moves the start right and narrows the notes, while their
    // right edge stays put.
    const int boxLeft = 60 + labelWidth + 60;
    Place(Label1, 60, 210, labelWidth, 300);
    txtTime = new QLineEdit(fraTitle);
    txtTime->setObjectName(QStringLiteral("txtTime"));
    // Digits in every place; an untouched place reads 0. The mask holds the
    // box to its five characters.
    txtTime->setInputMask(QStringLiteral("99:99;0"));
    Place(txtTime, boxLeft, 180, 800, 330);
    Label2 = RightLabel(QStringLiteral("Notes:"), fraTitle, QStringLiteral("Label2"), false);
    Place(Label2, 60, 630, labelWidth, 300);
    txtNotes = new QPlainTextEdit(fraTitle);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ui::LimitTyping(txtNotes, kNotesLength);
    Place(txtNotes, boxLeft, 600, kWidth - 240 - 120 - boxLeft, 1440);

    cmdApply = new QPushButton(QStringLiteral("&Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    Place(cmdApply, kWidth - 120 - 2 * 1095 - 100, 4080, 1095, 375);
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - 1095, 4080, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmSpot::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(txtTime, &QLineEdit::textChanged, this, &frmSpot::ValidateTime);
    connect(txtNotes, &QPlainTextEdit::textChanged, this, &frmSpot::ValidateTime);
    connect(cmdApply, &QPushButton::clicked, this, &frmSpot::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSpot::cmdClose_Click);
    modGeneral::RegisterLoadedWindow(this);
}

frmSpot::~frmSpot() = default;

void frmSpot::SetID(qint32 id)
{
    if (id == 0) {
        m_addMode = true;
        m_id = 0;
        return;
    }
    // Load comes before any member changes, so a spot that cannot be read leaves the dialog as it
    // was. The stored occasion and item later replace whatever the setters gave.
    CSpottingItem spot;
    spot.Load(id);
    m_id = id;
    m_addMode = false;
    uscTitleBar1->SetCaption(QStringLiteral("Edit Spot"));
    const QString time = spot.SpotTime().trimmed();
    // An empty stored time is shown as 00:00, which passes the check and is stored as such on
    // Save.
    txtTime->setText(time.isEmpty() ? QStringLiteral("00:00") : time);
    txtNotes->setPlainText(spot.Notes());
    m_spottingId = spot.SpottingID();
    m_itemId = spot.ItemID();
}

// displayText keeps the zeros that text() would drop, as 0 is the mask's blank character: for
// 10:30, text() gives "1:3".
QString frmSpot::TimeText() const { return txtTime->displayText().left(5); }

// Reads the hours from the first two characters and the minutes from the fourth and fifth; the one
// between is not checked, as the mask supplies the colon. "24:00" passes, "24:01" and "12:60"
// fail, and "7:30" fails because "7:" is not a number.
bool frmSpot::IsValidTime(const QString& time)
{
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = time.left(2).toInt(&hoursOk);
    const int minutes = time.mid(3, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || hours > 24)
        return false;
    if (hours == 24)
        return minutes == 0;
    return minutes < 60;
}

void frmSpot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // From here on, showing the dialog again neither reads the details nor applies the scheme a
    // second time.
    m_loaded = true;
    ShowSpotDetails();
    ValidateTime();
    modGeneral::ApplyFormScheme(this);
}

void frmSpot::ShowSpotDetails()
{
    // Only display text depends on these reads, so an error is reported and the dialog still
    // opens. Both share one try: if the item fails, the date is left unread too.
    try {
        CItem item;
        item.Load(m_itemId, false, false);
        txtItem->setText(item.Title());
        CItem occasion;
        occasion.Load(m_spottingId, false, false);
        txtDate->setText(modGeneral::FormatStoredDate(occasion.OriginalDate()));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmSpot"), QStringLiteral("ShowSpotDetails"), e.Description());
    }
}

void frmSpot::ValidateTime() { cmdApply->setEnabled(IsValidTime(TimeText())); }

void frmSpot::cmdApply_Click()
{
    // Repeats the check behind the button's enabled state, so no other call of this slot stores a
    // time that fails it.
    if (!IsValidTime(TimeText()))
        return;
    try {
        CSpottingItem spot;
        if (m_addMode) {
            spot.BeginEdit();
            spot.SetSpottingID(m_spottingId);
            spot.SetItemID(m_itemId);
        } else {
            // An edited spot is loaded afresh and keeps its stored occasion and item; only the
            // time and notes are set.
            spot.Load(m_id);
            spot.BeginEdit();
        }
        spot.SetSpotTime(TimeText());
        spot.SetNotes(txtNotes->toPlainText().trimmed());
        spot.ApplyEdit();
    } catch (const platform::ComError& e) {
        // Nothing was stored: the dialog stays up for another try or Cancel.
        modErrorHandling::ReportError(QStringLiteral("frmSpot"), QStringLiteral("cmdApply_Click"), e.Description());
        return;
    }
    m_changesMade = true;
    hide();
}

void frmSpot::cmdClose_Click()
{
    m_changesMade = false;
    hide();
}

// QDialog calls this for Escape and when the window is closed, so both clear m_changesMade. The
// base class's reject is not called.
void frmSpot::reject() { cmdClose_Click(); }

void frmSpot::SetCaption(const QString& caption) { uscTitleBar1->SetCaption(caption); }
