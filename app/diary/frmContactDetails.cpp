/*
 * Builds the contact dialog, fills it when it is first shown and writes the boxes back on Save.
 * The constructor creates the controls and connections but loads no data; showEvent starts the
 * loading once, so the caller's ID has to be set before that. LoadContact puts the record under
 * edit into m_contact, then LoadGroupCombo selects the entry for m_groupId. From then on
 * UpdateSaveButton decides whether Save is possible. Groups are added and deleted apart from the
 * contact's own edit. Save and Cancel both end by hiding the dialog, with the answer left in
 * m_cancelled.
 */
#include "diary/frmContactDetails.h"

#include "common/uscTitleBar.h"
#include "data/CContactDetail.h"
#include "data/CGroup.h"
#include "data/CGroups.h"
#include "diary/uscContacts.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/MainWindowLink.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <exception>

namespace {

using platform::ToPixels;
using platform::ui::Place;

// The dialog's size in twips, as are the numbers given to Place below. At 15 twips to the pixel,
// 6135 by 7965 is 409 by 531 pixels.
constexpr int kWidth = 6135;
constexpr int kHeight = 7965;
const QColor kBack(0xE7, 0xE9, 0xD8);
const QString kModule = QStringLiteral("frmContactDetails");

using modErrorHandling::Describe;

// Runs a step; its failure goes to the error window.
bool Reported(const QString& procedure, const std::function<void()>& step)
{
    return modErrorHandling::Reported(kModule, procedure, step);
}

using modGeneral::FormColour;

// Multi-line texts are stored with carriage return and line feed pairs; the
// boxes hold plain line feeds.
QString Stored(const QString& boxText)
{
    QString text = boxText;
    // Existing pairs are reduced to single line feeds first; otherwise the next step would turn
    // "a\r\nb" into "a\r\r\nb". Both "a\nb" and "a\r\nb" therefore end as "a\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}
// The counterpart of Stored: LoadContact passes the address and notes through it before they reach
// the boxes.
QString Shown(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

frmContactDetails::frmContactDetails(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmContactDetails"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    pal.setColor(QPalette::Button, kBack);
    setPalette(pal);
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraDetail = new QFrame(this);
    fraDetail->setObjectName(QStringLiteral("fraDetail"));
    fraDetail->setFrameShape(QFrame::Box);
    Place(fraDetail, 210, 660, 5715, 6720);

    const auto label = [&](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromLatin1(text), fraDetail);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Place(l, left, top, 1590, 315);
        return l;
    };
    const auto line = [&](const char* name, int top, int height) {
        auto* box = new QLineEdit(fraDetail);
        box->setObjectName(QString::fromLatin1(name));
        platform::ui::LimitTyping(box, kMaxLength);
        Place(box, 1800, top, 3690, height);
        return box;
    };
    const auto lines = [&](const char* name, int top, int height) {
        auto* box = new QPlainTextEdit(fraDetail);
        box->setObjectName(QString::fromLatin1(name));
        Place(box, 1800, top, 3690, height);
        // A line break counts as stored: two characters.
        platform::ui::LimitTyping(box, kMaxLength, platform::ui::LineBreaks::Two);
        return box;
    };

    label("Label1", "Group :", 150, 375);
    cmbGroups = new QComboBox(fraDetail);
    cmbGroups->setObjectName(QStringLiteral("cmbGroups"));
    cmbGroups->setEditable(false);
    Place(cmbGroups, 1800, 300, 2880, 315);
    cmdAdd = new QToolButton(fraDetail);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setToolTip(QStringLiteral("Add group"));
    cmdAdd->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Place(cmdAdd, 4770, 300, 315, 315);
    cmdDelete = new QToolButton(fraDetail);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setToolTip(QStringLiteral("Delete group"));
    cmdDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Place(cmdDelete, 5130, 300, 315, 315);

    label("Label2", "Name :", 150, 825);
    txtName = line("txtName", 750, 315);
    label("Label4", "Address :", 150, 1200);
    txtAddress = lines("txtAddress", 1200, 1815);
    label("Label5", "Telephone :", 150, 3210);
    txtTelHome = line("txtTelHome", 3135, 330);
    label("Label6", "Mobile :", 150, 3660);
    txtMobile = line("txtMobile", 3585, 330);
    label("Label7", "E-mail :", 150, 4110);
    txtEmail = line("txtEmail", 4035, 330);
    label("Label8", "Web Page :", 150, 4545);
    txtWebSite = line("txtWebSite", 4485, 330);
    label("Label3", "Notes :", 135, 4905);
    txtNotes = lines("txtNotes", 4890, 1590);

    const QFont buttonFont(QStringLiteral("Trebuchet MS"), 9);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setFont(buttonFont);
    Place(cmdSave, 2550, 7470, 1635, 405);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setFont(buttonFont);
    Place(cmdCancel, 4290, 7470, 1635, 405);

    // The first signal also comes when code moves the selection, which is why LoadGroupCombo
    // blocks it; the second comes when the user picks an entry, even the one already selected.
    connect(cmbGroups, &QComboBox::currentIndexChanged, this, [this](int) { GroupsChanged(); });
    connect(cmbGroups, &QComboBox::activated, this, [this](int) { GroupsChanged(); });
    for (QLineEdit* box : {txtName, txtTelHome, txtMobile, txtEmail, txtWebSite})
        connect(box, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
    connect(txtAddress, &QPlainTextEdit::textChanged, this, [this] { UpdateSaveButton(); });
    connect(cmdAdd, &QToolButton::clicked, this, &frmContactDetails::cmdAdd_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmContactDetails::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmContactDetails::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmContactDetails::cmdCancel_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmContactDetails::cmdCancel_Click);
    // The title bar's position is converted from twips, since move() takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });

    // Both buttons stay off until loading has run: there is no contact to save yet and no group in
    // the list to delete.
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    modGeneral::RegisterLoadedWindow(this);
}

frmContactDetails::~frmContactDetails() = default;

void frmContactDetails::showEvent(QShowEvent* event)
{
    // The flag is set before loading, so a further show event, even one arriving while Form_Load
    // is still running, does not load again and overwrite what the user has typed.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmContactDetails::Form_Load()
{
    // If the contact cannot be loaded, m_contact stays null, and the UpdateSaveButton call that
    // follows keeps Save disabled.
    Reported(QStringLiteral("LoadContact"), [&] { LoadContact(); });
    UpdateSaveButton();
}

void frmContactDetails::LoadContact()
{
    if (m_contactId != 0) {
        uscTitleBar1->SetCaption(QStringLiteral("Edit Contact"));
        auto contact = std::make_unique<CContactDetail>();
        contact->Load(m_contactId);
        contact->BeginEdit();
        // The contact's own group replaces whatever SetGroupID gave. It has to be known before
        // LoadGroupCombo runs below, which looks for this ID.
        m_groupId = contact->GroupID();
        m_contactId = contact->ID();
        txtName->setText(contact->Name());
        txtAddress->setPlainText(Shown(contact->Address()));
        txtTelHome->setText(contact->TelHome());
        txtMobile->setText(contact->Mobile());
        txtEmail->setText(contact->Email());
        txtWebSite->setText(contact->WebSite());
        txtNotes->setPlainText(Shown(contact->Notes()));
        // Handed over only after every field has been read, so a failure on the way leaves no
        // half-shown contact that could be saved.
        m_contact = std::move(contact);
    } else {
        uscTitleBar1->SetCaption(QStringLiteral("Add Contact"));
        m_contactId = 0;
        m_groupId = 0;
        for (QLineEdit* box : {txtName, txtTelHome, txtMobile, txtEmail, txtWebSite})
            box->clear();
        txtAddress->clear();
        txtNotes->clear();
        auto contact = std::make_unique<CContactDetail>();
        contact->BeginEdit();
        m_contact = std::move(contact);
    }
    LoadGroupCombo();
}

// Refills the list and selects the entry for m_groupId, or "(not specified)" at position 0 when no
// group matches. With groups All, Family and Work and m_groupId that of Work, the entries are
// "(not specified)", Family and Work, and the position becomes 3 - 1 = 2. Choices made in the list
// do not change m_groupId, so a refill after a deletion goes back to the group the contact was
// loaded with.
void frmContactDetails::LoadGroupCombo()
{
    int position = 0;
    {
        // Clearing and filling move the current index; blocked, they do not run GroupsChanged on a
        // half-filled list. The inner braces end the block before GroupsChanged is called by hand.
        const QSignalBlocker blocker(cmbGroups);
        cmbGroups->clear();
        CGroups groups;
        groups.Load();
        cmbGroups->addItem(kNotSpecified);
        for (const auto& group : groups.NewEnum()) {
            // "All" is not offered, since a contact is not to be filed under it here; the skipped
            // group takes no position in the list.
            if (group->Name() == QLatin1String("All"))
                continue;
            cmbGroups->addItem(group->Name());
            if (group->ID() == m_groupId)
                position = cmbGroups->count() - 1;
        }
        cmbGroups->setCurrentIndex(position);
    }
    GroupsChanged();
    if (position == 0)
        cmdDelete->setEnabled(false);
}

void frmContactDetails::GroupsChanged()
{
    cmdDelete->setEnabled(cmbGroups->currentText() != kNotSpecified);
    UpdateSaveButton();
}

// Save needs a loaded contact, a name that is not just blanks and a real group. The count is
// tested as well because an empty list has an empty current text, which differs from "(not
// specified)" and would otherwise pass as a group.
void frmContactDetails::UpdateSaveButton()
{
    cmdSave->setEnabled(m_contact && !txtName->text().trimmed().isEmpty() &&
                        cmbGroups->currentText() != kNotSpecified && cmbGroups->count() > 0);
}

void frmContactDetails::RefreshPanelGroups() { MainWindowLink::Current().RefreshContactGroups(); }

void frmContactDetails::cmdAdd_Click()
{
    // The box takes no more than the name's column holds: a longer name could not be stored.
    const QString answer =
        CVZInputBox::Instance().VZInputBox(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                                           QString(), FormColour(), false, kGroupNameLength);
    // The input box answers with text alone, so cancelling is recognised by its marker. This is
    // tested on the answer as it came, before trimming.
    if (answer == kNotSpecified || answer == CVZInputBox::kCancelled)
        return;
    const QString name = answer.trimmed();
    // A blank name could never be deleted again, and "(all)" or "(not
    // specified)" would stand for the lists' own entries: refused as cancelled.
    if (name.isEmpty() || name == QLatin1String("(all)") || name == kNotSpecified)
        return;
    Reported(QStringLiteral("cmdAdd_Click"), [&] {
        // Tested with the trimmed name, so " Work " is refused when Work exists. Nothing has been
        // created at this point.
        if (CGroups().GroupExists(name)) {
            CVZGenericBox::Instance().GenericBox(QStringLiteral("Group Add Failed"),
                                                 QStringLiteral("Group name already exists."), FormColour(), false,
                                                 false, true, false);
            return;
        }
        CGroup group;
        group.BeginEdit();
        group.SetName(name);
        group.SetFixed(false);
        group.ApplyEdit();
        {
            // The new name goes to the end of the filled list without being selected, so the group
            // chosen for the contact stays as it was.
            const QSignalBlocker blocker(cmbGroups);
            cmbGroups->addItem(name);
        }
        RefreshPanelGroups();
    });
}

// Deletes the group now selected, after a confirmation and only if it is not allocated to
// contacts. It does not test for "(not specified)" itself; GroupsChanged keeps the button disabled
// on that entry.
void frmContactDetails::cmdDelete_Click()
{
    const QString text = cmbGroups->currentText();
    if (text.isEmpty())
        return;
    const QString answer = CVZGenericBox::Instance().GenericBox(
        QStringLiteral("Delete Group"), QStringLiteral("Are you sure you want to delete this group?"), FormColour(),
        true, true, false, false);
    if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
        return;
    Reported(QStringLiteral("cmdDelete_Click"), [&] {
        CGroups groups;
        if (groups.GroupAllocated(text.trimmed())) {
            CVZGenericBox::Instance().GenericBox(
                QStringLiteral("Group Delete Failed"),
                QStringLiteral("Cannot delete group. Group has been allocated to exisitng contact details."),
                FormColour(), false, false, true, false);
            return;
        }
        // The list holds names only, so the ID is looked up here. The refills come afterwards, so
        // that this list and the panel are read without the deleted group.
        groups.Delete(groups.GetGroupID(text));
        LoadGroupCombo();
        RefreshPanelGroups();
    });
}

void frmContactDetails::cmdSave_Click()
{
    // The conditions are worked out afresh, so the steps below can rely on m_contact not being
    // null and on a real group being selected.
    UpdateSaveButton();
    if (!cmdSave->isEnabled())
        return;
    Reported(QStringLiteral("cmdSave_Click"), [&] {
        m_contact->SetGroupID(CGroups().GetGroupID(cmbGroups->currentText()));
        m_contact->SetName(txtName->text().trimmed());
        // Trimming comes last and also removes line breaks at the ends: "1 High St\n" becomes "1
        // High St\r\n" and is stored as "1 High St".
        m_contact->SetAddress(Stored(txtAddress->toPlainText()).trimmed());
        m_contact->SetTelHome(txtTelHome->text().trimmed());
        m_contact->SetMobile(txtMobile->text().trimmed());
        m_contact->SetEmail(txtEmail->text().trimmed());
        m_contact->SetWebSite(txtWebSite->text().trimmed());
        m_contact->SetNotes(Stored(txtNotes->toPlainText()).trimmed());
        m_contact->ApplyEdit();
        // Reached only when ApplyEdit has not thrown. After a failure the error is reported and
        // the dialog stays open with the texts still in its boxes.
        m_cancelled = false;
        hide();
    });
}

void frmContactDetails::cmdCancel_Click()
{
    m_cancelled = true;
    hide();
}

// QDialog::reject() is not called, and hide() leaves the dialog's result code alone after Save as
// well as Cancel. The caller therefore has to read Cancelled(), not what exec() returns.
void frmContactDetails::reject() { cmdCancel_Click(); }
