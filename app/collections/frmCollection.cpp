/*
 * Adds a collection or edits an existing one, depending on whether mobjCollection is already held
 * when the dialog first shows. Form_Load then opens one of the two modes, and the text boxes write
 * each change straight into mobjCollection. In an add, the type box drives the caption panel:
 * TypeChoice refills the collections that can be copied from, and CopySourceSelection previews the
 * captions of the chosen source. cmdApply_Click checks the name and stores the record, for a new
 * collection together with its settings, captions and, if asked, reference lists. m_loading keeps
 * the text handlers from writing back what is being loaded.
 */
#include "collections/frmCollection.h"

#include "collections/modCaptionSource.h"
#include "collections/uscCollections.h"
#include "common/uscTitleBar.h"
#include "data/CCollection.h"
#include "data/CollectionQueries.h"
#include "data/CollectionType.h"
#include "data/modDatabase.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/TextList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

using platform::ComError;
using platform::ToPixels;
using platform::ui::Place;

namespace {

// Geometry in twips.
constexpr int kAddWidth = 11115;
// 120 + 5685 + 120: the details panel with a margin on each side. The caption panel starts at this
// same 5925, so the narrower window leaves it out of view.
constexpr int kEditWidth = 5925;
constexpr int kHeight = 6850;
constexpr int kPanelTop = 700;
constexpr int kPanelHeight = 5450;
constexpr int kDetailsLeft = 120;
constexpr int kDetailsWidth = 5685;
constexpr int kConfigLeft = 5925;
constexpr int kConfigWidth = 5070;
constexpr int kButtonTop = 6300;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kBoxLeft = 1200;
constexpr int kBoxTop = 2100;
constexpr int kBoxWidth = 4335;
// The box ends at 2100 + 2775 = 4875, just above the path row at 4960; a taller one would cover
// that row.
constexpr int kBoxHeight = 2775;

QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width = 1000, int height = 300)
{
    auto* label = new QLabel(text, parent);
    Place(label, left, top, width, height);
    return label;
}

// The collection type a type box text stands for; 0 when it names none.
int TypeOfText(const QString& text)
{
    // The comparisons heed letter case. The entry "Spotting group" of an edit, with its capital,
    // therefore gives 0, and the collection keeps the type it has.
    if (text == QLatin1String("spotting group"))
        return 2;
    if (text == QLatin1String("spotting inventory"))
        return 3;
    if (text == QLatin1String("model inventory"))
        return 4;
    if (text == QLatin1String("general inventory"))
        return 5;
    return 0;
}

using modGeneral::FormColour;

void SetSilently(QComboBox* box, int index)
{
    // The earlier state is put back rather than plain false, so that a caller who has already
    // blocked the box finds it still blocked.
    const bool blocked = box->blockSignals(true);
    box->setCurrentIndex(index);
    box->blockSignals(blocked);
}

void ClearSilently(QComboBox* box)
{
    // Clearing a filled box changes its index to -1, which would otherwise run the box's handler.
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->blockSignals(blocked);
}

}  // namespace

frmCollection::frmCollection(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCollection"));
    modGeneral::RegisterLoadedWindow(this);
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    setFixedSize(ToPixels(kAddWidth), ToPixels(kHeight));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kAddWidth, uscTitleBar::kHeight);

    fraTitle = new QGroupBox(this);
    fraTitle->setObjectName(QStringLiteral("fraTitle"));
    Place(fraTitle, kDetailsLeft, kPanelTop, kDetailsWidth, kPanelHeight);
    Label(fraTitle, QStringLiteral("Type:"), 120, 330);
    cmbInventoryType = new QComboBox(fraTitle);
    cmbInventoryType->setObjectName(QStringLiteral("cmbInventoryType"));
    Place(cmbInventoryType, kBoxLeft, 300, kBoxWidth, 330);
    Label(fraTitle, QStringLiteral("Name:"), 120, 750);
    txtCollectionName = new QLineEdit(fraTitle);
    txtCollectionName->setObjectName(QStringLiteral("txtCollectionName"));
    platform::ui::LimitTyping(txtCollectionName, 50);
    txtCollectionName->setToolTip(QStringLiteral("Name of collection"));
    // The apostrophe cannot be typed or pasted into a name.
    txtCollectionName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), txtCollectionName));
    Place(txtCollectionName, kBoxLeft, 720, kBoxWidth, 330);
    Label(fraTitle, QStringLiteral("Description:"), 120, 1140);
    txtDescription = new QPlainTextEdit(fraTitle);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setToolTip(QStringLiteral("Collection description (optional)"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txtDescription, kBoxLeft, 1140, kBoxWidth, 860);
    Label(fraTitle, QStringLiteral("Image:"), 120, kBoxTop);
    shpFrame = new QFrame(fraTitle);
    shpFrame->setObjectName(QStringLiteral("shpFrame"));
    shpFrame->setFrameShape(QFrame::Box);
    shpFrame->hide();
    pctImage = new QLabel(fraTitle);
    pctImage->setObjectName(QStringLiteral("pctImage"));
    // The pixmap is stretched to the label, so DisplaySelectedPhotograph must give the label the
    // picture's own proportions.
    pctImage->setScaledContents(true);
    Place(pctImage, kBoxLeft, kBoxTop, 0, 0);
    Label(fraTitle, QStringLiteral("Image Path:"), 120, 4990);
    txtPath = new QLineEdit(fraTitle);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    // The path comes from cmdBrowse_Click. Setting it in code still sends textChanged, which is
    // how a chosen file reaches the record.
    txtPath->setReadOnly(true);
    platform::ui::LimitTyping(txtPath, 255);
    txtPath->setToolTip(QStringLiteral("Path of collection image (optional)"));
    Place(txtPath, kBoxLeft, 4960, 3200, 330);
    cmdBrowse = new QPushButton(QStringLiteral("&Browse"), fraTitle);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    Place(cmdBrowse, 4500, 4960, 1035, 330);

    fraConfig = new QGroupBox(QStringLiteral("Caption Selection"), this);
    fraConfig->setObjectName(QStringLiteral("fraConfig"));
    Place(fraConfig, kConfigLeft, kPanelTop, kConfigWidth, kPanelHeight);
    auto* intro =
        Label(fraConfig,
              QStringLiteral("Field captions are the names given to the different boxes you enter information in to.  "
                             "Each inventory can have different field captions to allow you to define the information "
                             "you wish to record."),
              120, 240, 4830, 840);
    intro->setWordWrap(true);
    fraOptions = new QWidget(fraConfig);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    Place(fraOptions, 120, 1080, 4830, 1400);
    optDefault = new QRadioButton(QStringLiteral("Use default captions for selected type"), fraOptions);
    optDefault->setObjectName(QStringLiteral("optDefault"));
    Place(optDefault, 0, 0, 4830, 300);
    optCopy = new QRadioButton(QStringLiteral("Copy captions from existing inventory"), fraOptions);
    optCopy->setObjectName(QStringLiteral("optCopy"));
    Place(optCopy, 0, 330, 4830, 300);
    cmbCollections = new QComboBox(fraOptions);
    cmbCollections->setObjectName(QStringLiteral("cmbCollections"));
    Place(cmbCollections, 280, 680, 4500, 330);
    chkReference = new QCheckBox(QStringLiteral("Copy reference list details as well"), fraOptions);
    chkReference->setObjectName(QStringLiteral("chkReference"));
    Place(chkReference, 280, 1060, 4500, 300);
    auto* advice =
        Label(fraConfig,
              QStringLiteral("Select the field captions you want to use. Don't worry if they are not exactly what you "
                             "require at this point in time as you can change them later on."),
              120, 2520, 4830, 650);
    advice->setWordWrap(true);
    Label(fraConfig, QStringLiteral("Field Captions"), 120, 3180, 2000);
    lstCaptions = new QTreeWidget(fraConfig);
    lstCaptions->setObjectName(QStringLiteral("lstCaptions"));
    modCaptionSource::PrepareCaptionList(lstCaptions);
    Place(lstCaptions, 120, 3450, 4830, 1880);

    cmdApply = new QPushButton(QStringLiteral("&Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &QDialog::reject);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, &frmCollection::cmdApply_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmCollection::cmdBrowse_Click);
    connect(cmbInventoryType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            TypeChoice();
    });
    connect(cmbCollections, &QComboBox::currentIndexChanged, this, &frmCollection::CopySourceSelection);
    // clicked comes from a click and not from setChecked, so Form_Load can check optDefault
    // without OptionClick running before the type box is filled.
    connect(optDefault, &QRadioButton::clicked, this, &frmCollection::OptionClick);
    connect(optCopy, &QRadioButton::clicked, this, &frmCollection::OptionClick);
    // setText sends this signal too. Without the m_loading test, PopulateCollection would write
    // the name, as changed by EscapeApostrophes, back into the record it is reading. In an add
    // there is no record until OpenForAdd makes one.
    connect(txtCollectionName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_loading || !mobjCollection)
            return;
        mobjCollection->SetCollectionName(text);
        UpdateSaveButton();
    });
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading || !mobjCollection)
            return;
        mobjCollection->SetDescription(txtDescription->toPlainText());
        UpdateSaveButton();
    });
    connect(txtPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_loading || !mobjCollection)
            return;
        mobjCollection->SetThumbPath(text);
        UpdateSaveButton();
    });
}

frmCollection::~frmCollection() = default;

void frmCollection::setVisible(bool visible)
{
    // Placed before it shows, at the width of its mode (an edit is narrower):
    // centred on its owner, the window it is opened from (the main window,
    // from the collections browser).
    if (visible && !m_opened) {
        setFixedSize(ToPixels(mobjCollection ? kEditWidth : kAddWidth), ToPixels(kHeight));
        platform::ui::CentreOnOwner(*this);
    }
    // Showing the dialog leads to showEvent and so to Form_Load, which is why the size and place
    // are settled before this call.
    QDialog::setVisible(visible);
}

void frmCollection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    // Set before loading, so that a later show neither starts a new record nor overwrites what was
    // typed.
    m_opened = true;
    Form_Load();
}

void frmCollection::SetTitle(const QString& title, const QString& panelCaption)
{
    m_title = title;
    uscTitleBar1->SetCaption(title);
    setWindowTitle(title);
    // The panel has its own heading, such as "Model Inventory Details" under the title "Add Model
    // Inventory".
    fraTitle->setTitle(panelCaption);
}

void frmCollection::Form_Load()
{
    modGeneral::ApplyFormScheme(this);
    // 0 means that no kind was asked for; the type of the open collection then decides what
    // OpenForAdd offers.
    if (m_inventoryFunction == 0)
        m_inventoryFunction = Session::Current().CurrentCollectionType;
    // Checked before a mode is opened, since TypeChoice reads the two options to decide which
    // captions to list.
    optDefault->setChecked(true);
    // A record given before the first show means an edit. The test has to come before OpenForAdd,
    // which makes a record of its own.
    if (mobjCollection)
        OpenForEdit();
    else
        OpenForAdd();
    // Needed here as well because an edit with no entry selected does not go through TypeChoice.
    UpdateSaveButton();
}

void frmCollection::OpenForAdd()
{
    m_adding = true;
    cmdApply->setText(QStringLiteral("&Save"));
    fraOptions->show();
    setFixedSize(ToPixels(kAddWidth), ToPixels(kHeight));
    uscTitleBar1->resize(ToPixels(kAddWidth), uscTitleBar1->height());
    // The right edge is 5925 + 5070 = 10995, so Cancel starts at 9900 and Save at 10995 - 2190 -
    // 100 = 8705, ending 100 short of Cancel.
    const int right = kConfigLeft + kConfigWidth;
    Place(cmdClose, right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
    Place(cmdApply, right - 2 * kButtonWidth - 100, kButtonTop, kButtonWidth, kButtonHeight);
    m_loadedName.clear();

    mobjCollection = std::make_shared<CCollection>();
    // The edit is begun before any value is set, in the same order as for the replacement record
    // in StoreNewCollection.
    mobjCollection->BeginEdit();
    mobjCollection->SetDefault(false);
    mobjCollection->SetDateAdded(platform::ToStoredDate(platform::Today()));
    mobjCollection->SetCollectionType(0);

    QStringList entries;
    bool fixedKind = true;
    // These numbers are not the types of TypeOfText: 1 asks for a model inventory, which is type 4
    // there, and -1 for a spotting inventory, type 3. Only 2 means the same in both. An open
    // collection of type 4 thus falls to the default and offers the full choice.
    switch (m_inventoryFunction) {
    case 2:
        SetTitle(QStringLiteral("Add Group"), QStringLiteral("Spotting Group Details"));
        entries << QStringLiteral("spotting group");
        mobjCollection->SetCollectionType(2);
        break;
    case 1:
        SetTitle(QStringLiteral("Add Model Inventory"), QStringLiteral("Model Inventory Details"));
        entries << QStringLiteral("model inventory");
        break;
    case -1:
        SetTitle(QStringLiteral("Add Spotting Inventory"), QStringLiteral("Spotting Inventory Details"));
        entries << QStringLiteral("spotting inventory");
        break;
    default:
        SetTitle(QStringLiteral("Add Inventory"), QStringLiteral("Inventory Details"));
        // kNoneSpecified stands first and so is selected at the start; UpdateSaveButton keeps Save
        // off until a real type is chosen.
        entries << kNoneSpecified << QStringLiteral("general inventory") << QStringLiteral("model inventory")
                << QStringLiteral("spotting inventory");
        fixedKind = false;
        break;
    }
    ClearSilently(cmbInventoryType);
    // Filling the box would run TypeChoice on its first entry; blocked, the choice is handled
    // once, by the call below.
    const bool blocked = cmbInventoryType->blockSignals(true);
    cmbInventoryType->addItems(entries);
    cmbInventoryType->setCurrentIndex(0);
    cmbInventoryType->blockSignals(blocked);
    TypeChoice();
    // A kind asked for by the caller has a single entry, so the box only shows it.
    cmbInventoryType->setEnabled(!fixedKind);
}

void frmCollection::OpenForEdit()
{
    m_adding = false;
    fraOptions->hide();
    cmdApply->setText(QStringLiteral("&Save"));
    // The loading mark keeps the change handlers quiet, and is lifted on every path.
    struct Loading {
        // Holds m_loading itself by reference, so the destructor clears the member even when
        // BeginEdit throws.
        bool& mark;
        explicit Loading(bool& m) : mark(m) { mark = true; }
        ~Loading() { mark = false; }
    };
    {
        Loading loading(m_loading);
        PopulateCollection();
        // Begun only after the boxes are filled, and still under the loading mark.
        mobjCollection->BeginEdit();
    }
    fraConfig->setEnabled(false);
    setFixedSize(ToPixels(kEditWidth), ToPixels(kHeight));
    uscTitleBar1->resize(ToPixels(kEditWidth), uscTitleBar1->height());
    // Here the buttons line up with the details panel: its right edge is 120 + 5685 = 5805, which
    // puts Cancel at 4710 and Save at 3515.
    const int right = kDetailsLeft + kDetailsWidth;
    Place(cmdClose, right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
    Place(cmdApply, right - 2 * kButtonWidth - 100, kButtonTop, kButtonWidth, kButtonHeight);

    QStringList entries;
    int selected = 0;
    switch (static_cast<CollectionType>(mobjCollection->CollectionType())) {
    case CollectionType::SpottingGroup:
        SetTitle(QStringLiteral("Edit Group"), QStringLiteral("Spotting Group Details"));
        entries << QStringLiteral("Spotting group");
        break;
    case CollectionType::Layouts:
        // Names no type of the type table, so the type stays and Save can store the edit.
        SetTitle(QStringLiteral("Edit Layout"), QStringLiteral("Layout Details"));
        entries << QStringLiteral("Layout collection");
        break;
    default:
        SetTitle(QStringLiteral("Edit Inventory"), QStringLiteral("Inventory Details"));
        // The entries must stay in the order of the type numbers, as the index is worked out by
        // subtraction: a model inventory, type 4, less the 3 of a spotting inventory, gives 1.
        entries << QStringLiteral("spotting inventory") << QStringLiteral("model inventory")
                << QStringLiteral("general inventory");
        // A collection of no type shows none of them and keeps its type.
        selected = mobjCollection->CollectionType() - static_cast<int>(CollectionType::SpottingInventory);
        break;
    }
    ClearSilently(cmbInventoryType);
    const bool blocked = cmbInventoryType->blockSignals(true);
    cmbInventoryType->addItems(entries);
    // A type outside the entries selects nothing: type 0 gives 0 - 3 = -3, which becomes -1.
    cmbInventoryType->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : -1);
    cmbInventoryType->blockSignals(blocked);
    if (cmbInventoryType->currentIndex() >= 0)
        TypeChoice();
    // The type is fixed once a collection exists; the box is there to show it.
    cmbInventoryType->setEnabled(false);
}

void frmCollection::PopulateCollection()
{
    try {
        // Kept as it was read, so that cmdApply_Click can tell whether the name has been changed.
        m_loadedName = mobjCollection->CollectionName();
        txtCollectionName->setText(modGeneral::EscapeApostrophes(m_loadedName));
        txtDescription->setPlainText(mobjCollection->Description());
        DisplaySelectedPhotograph(mobjCollection->ThumbPath());
        // Filled in even when the picture could not be read, so the stored path can still be seen.
        txtPath->setText(mobjCollection->ThumbPath());
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollection"), QStringLiteral("PopulateCollection"),
                                      e.Description());
    }
}

// Brings the record and the caption panel in line with the type box. A text that stands for no
// type and is not kNoneSpecified, such as "Layout collection", leaves both as they are and only
// refreshes the Save button.
void frmCollection::TypeChoice()
{
    const QString text = cmbInventoryType->currentText();
    const int type = TypeOfText(text);
    if (type != CollectionType::None) {
        // Lists the collections of the same type, the ones whose captions can be copied, and
        // previews the captions through CopySourceSelection.
        PopulateCollections(type);
        mobjCollection->SetCollectionType(static_cast<qint16>(type));
        EnableCaptionOptions();
    } else if (text == kNoneSpecified) {
        ClearCaptionChoice();
    }
    UpdateSaveButton();
}

void frmCollection::UpdateSaveButton()
{
    // Only kNoneSpecified counts as no type. An edit of a collection without a type shows an empty
    // box, which passes, so it can still be saved.
    const bool typeGiven = cmbInventoryType->currentText() != kNoneSpecified;
    const bool named = !txtCollectionName->text().trimmed().isEmpty();
    // Copying was asked for, but there is no collection of this type to copy from.
    const bool sourceMissing = optCopy->isChecked() && cmbCollections->count() == 0;
    cmdApply->setEnabled(typeGiven && named && !sourceMissing);
}

void frmCollection::ShowMessage(const QString& title, const QString& text)
{
    CVZGenericBox::Instance().GenericBox(title, text, FormColour(), false, false, true, false);
}

void frmCollection::DisplaySelectedPhotograph(const QString& path)
{
    // Having no picture is allowed, so an empty path gives no warning.
    if (path.isEmpty())
        return;
    // Decoded at the size the box shows it, upright, never whole.
    const QSize box(ToPixels(kBoxWidth), ToPixels(kBoxHeight));
    QSize size;
    platform::photo::Problem problem = platform::photo::Problem::None;
    // `size` comes back as the size the picture takes in the box; the label and its frame are
    // fitted to it.
    QImage picture = PictureFit::ReadFitted(path, box, &size, &problem);
    if (picture.isNull()) {
        ShowMessage(QStringLiteral("Warning"), PictureFit::LoadErrorText(path, problem));
        return;
    }
    pctImage->setPixmap(QPixmap::fromImage(picture));
    pctImage->setGeometry(ToPixels(kBoxLeft), ToPixels(kBoxTop), size.width(), size.height());
    // One pixel further out on each side: a picture of 200 by 100 gets a frame of 202 by 102, so
    // the line does not cover its edge.
    shpFrame->setGeometry(pctImage->x() - 1, pctImage->y() - 1, size.width() + 2, size.height() + 2);
    shpFrame->show();
}

void frmCollection::cmdBrowse_Click()
{
    try {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Collection Image");
        choice.initialPath = platform::ui::WithPicturePatterns(QStringLiteral("*.bmp;*.gif;*.jpg"));
        // The patterns are separated by semicolons, but a Qt name filter wants spaces:
        // "*.bmp;*.gif" becomes "Image Files (*.bmp *.gif)".
        choice.filter =
            QStringLiteral("Image Files (%1)").arg(choice.initialPath.split(QLatin1Char(';')).join(QLatin1Char(' ')));
        choice.kind = platform::ui::FileKind::Pictures;
        // "*.jpg" also lists "Engine.JPG", as a camera names it.
        choice.ignoreCase = true;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        const QString name = chosen.trimmed();
        // A cancelled choice, or a name that is no existing file, leaves the path and picture
        // unchanged.
        if (name.isEmpty() || !QFileInfo(name).isFile())
            return;
        // Judged from the file's header and its end, without decoding it.
        if (const platform::photo::Problem problem = PictureFit::PictureProblem(name);
            problem != platform::photo::Problem::None) {
            cmdApply->setEnabled(false);
            ShowMessage(QStringLiteral("Warning"), PictureFit::InvalidFormatText(name, problem));
        }
        // The same 255 characters that LimitTyping gives the path box.
        if (name.size() > 255) {
            CVZGenericBox::Instance().GenericBox(
                QStringLiteral("Path Error"), QStringLiteral("File name path cannot be greater than 255 characters."),
                FormColour(), false, false, true, false);
            return;
        }
        // This sends textChanged, whose handler stores the path in the record.
        txtPath->setText(chosen);
        cmdApply->setEnabled(!txtCollectionName->text().trimmed().isEmpty());
        DisplaySelectedPhotograph(chosen);
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollection"), QStringLiteral("cmdBrowse_Click"),
                                      e.Description());
    }
}

void frmCollection::cmdApply_Click()
{
    try {
        if (cmbInventoryType->currentText() == kNoneSpecified) {
            ShowMessage(QStringLiteral("Input Error"), QStringLiteral("Please specify an inventory type."));
            cmdApply->setEnabled(false);
            return;
        }
        const QString name = txtCollectionName->text().trimmed();
        // An existing collection whose name is unchanged skips the count, as the query would find
        // the collection itself and refuse the save.
        if (mobjCollection->IsNew() || name != m_loadedName.trimmed()) {
            // A collection of that name in any letter case: the collection
            // itself too, when only the case of its name changes.
            const QVariant taken = CollectionQueries::NameTakenCount(*modDatabase::SharedConnection(), name);
            if (taken.toInt() > 0) {
                ShowMessage(QStringLiteral("Input Error"),
                            QStringLiteral("Collection name already exists. Save cancelled."));
                // Save stays off until a further change, such as an edit of the name, runs
                // UpdateSaveButton again.
                cmdApply->setEnabled(false);
                return;
            }
        }
        const int type = TypeOfText(cmbInventoryType->currentText());
        // Texts that stand for no type give 0, which must not overwrite the type of a group or
        // layout being edited.
        if (type != CollectionType::None)
            mobjCollection->SetCollectionType(static_cast<qint16>(type));
        if (mobjCollection->IsNew()) {
            StoreNewCollection();
        } else {
            mobjCollection->ApplyEdit();
            // Applying ends the edit, so a new one is begun and the record can take changes again.
            mobjCollection->BeginEdit();
        }
        cmdApply->setEnabled(false);
        // Reached only when nothing was thrown. After an error the dialog stays open with the
        // typed values, and no change is marked.
        m_changesMade = true;
        accept();
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollection"), QStringLiteral("cmdApply_Click"),
                                      e.Description());
    }
}

void frmCollection::StoreNewCollection()
{
    // The collection and its setup are stored together or not at all.
    platform::ui::Hourglass busy;
    try {
        // Declared inside the try block, so it is already gone when the handler below runs; an
        // error before Commit leaves it uncommitted.
        platform::db::Transaction transaction(*modDatabase::SharedConnection());
        mobjCollection->ApplyEdit();
        mobjCollection->BeginEdit();
        // Read after ApplyEdit has stored the row, since the settings, lists and captions are
        // copied to this ID.
        const qint32 id = mobjCollection->ID();
        modCaptionSource::CopySettingsRow(id);
        const qint32 source = CaptionSource();
        // Reference lists belong to a collection. With default captions `source` is a type number,
        // not a collection's ID, so optCopy has to be checked as well.
        if (optCopy->isChecked() && source != 0 && chkReference->isChecked())
            modCaptionSource::CopyReferenceLists(source, id);
        modCaptionSource::CopyCaptions(source, id);
        transaction.Commit();
    } catch (const std::exception&) {
        // The record believes its row stored: a fresh one takes its values,
        // so that a further Save adds the collection anew.
        auto fresh = std::make_shared<CCollection>();
        fresh->BeginEdit();
        fresh->SetDefault(mobjCollection->Default());
        fresh->SetDateAdded(mobjCollection->DateAdded());
        fresh->SetCollectionType(mobjCollection->CollectionType());
        // The three texts come from the boxes, which hold what the user last typed; the other
        // values exist only in the old record.
        fresh->SetCollectionName(txtCollectionName->text());
        fresh->SetDescription(txtDescription->toPlainText());
        fresh->SetThumbPath(txtPath->text());
        mobjCollection = fresh;
        // Passed on to cmdApply_Click, so that the save does not go on to close the dialog as if
        // it had worked.
        throw;
    }
}

// Gives one of two kinds of number: the type for default captions (4 for "model inventory"), or
// the ID of the collection to copy from. 0 means there is no source.
qint32 frmCollection::CaptionSource() const
{
    if (optDefault->isChecked())
        return TypeOfText(cmbInventoryType->currentText());
    // The text is tested first because the box can be emptied while m_copySources still holds the
    // names from its last filling.
    if (cmbCollections->currentText().trimmed().isEmpty() || !m_copySources)
        return 0;
    return m_copySources->GetKey(cmbCollections->currentText()).toInt();
}

// ---- the caption panel ----------------------------------------------------------

void frmCollection::PopulateCollections(int collectionType)
{
    try {
        // Done silently, since the handler would look up captions in the list of the previous
        // type.
        ClearSilently(cmbCollections);
        auto rs = CollectionQueries::OfTypeByName(*modDatabase::SharedConnection(), collectionType);
        m_copySources = std::make_unique<TextList>();
        int position = 0;
        const bool blocked = cmbCollections->blockSignals(true);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = modGeneral::NullToEmpty(rs.Field(QStringLiteral("CollectionName"))).toString();
            const qint64 id = rs.Field(QStringLiteral("ID")).toLongLong();
            cmbCollections->addItem(name);
            m_copySources->AddItem(QString::number(id), name);
            // The open collection is offered first if it is of this type; otherwise the first name
            // is selected.
            if (id == Session::Current().CurrentCollectionID)
                position = cmbCollections->count() - 1;
        }
        cmbCollections->blockSignals(blocked);
        if (m_copySources->Count() == 0) {
            // With nothing to copy from, both controls are off even when optCopy is checked, and
            // the call below empties the preview.
            cmbCollections->setEnabled(false);
            chkReference->setEnabled(false);
            CopySourceSelection();
        } else {
            cmbCollections->setEnabled(optCopy->isChecked());
            chkReference->setEnabled(optCopy->isChecked());
            // Set without a signal and followed by one direct call. The signal would not be sent
            // at all if the index was already `position`, as it is at 0 after the first entry is
            // added.
            SetSilently(cmbCollections, position);
            CopySourceSelection();
        }
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollection"), QStringLiteral("PopulateCollections"),
                                      e.Description());
    }
}

void frmCollection::CopySourceSelection()
{
    // Cleared before any test, so that a return with no source leaves an empty list and not the
    // captions of the last one.
    lstCaptions->clear();
    if (optCopy->isChecked()) {
        const QString text = cmbCollections->currentText();
        if (text.isEmpty() || !m_copySources)
            return;
        PopulateCaptions(m_copySources->GetKey(text).toInt());
    } else if (optDefault->isChecked()) {
        // Default captions need no collection, so the box is emptied. It must be silent: this
        // method is the handler of the box and would call itself.
        ClearSilently(cmbCollections);
        const int type = TypeOfText(cmbInventoryType->currentText());
        if (type != CollectionType::None)
            PopulateCaptions(type);
    }
}

void frmCollection::OptionClick()
{
    if (optDefault->isChecked()) {
        // A direct call to CopySourceSelection is enough here, as default captions depend on the
        // type alone.
        ClearSilently(cmbCollections);
        cmbCollections->setEnabled(false);
        chkReference->setEnabled(false);
        CopySourceSelection();
    } else {
        cmbCollections->setEnabled(true);
        chkReference->setEnabled(true);
        // The box was emptied while default captions were chosen, so the type is handled again to
        // refill it. If no collection is found, PopulateCollections turns the two controls just
        // enabled off again.
        TypeChoice();
    }
    UpdateSaveButton();
}

void frmCollection::ClearCaptionChoice()
{
    ClearSilently(cmbCollections);
    lstCaptions->clear();
    // Unchecked as well as disabled, so that the tick does not come back when a type is chosen
    // later.
    chkReference->setChecked(false);
    lstCaptions->setEnabled(false);
    chkReference->setEnabled(false);
    cmbCollections->setEnabled(false);
    optDefault->setEnabled(false);
    optCopy->setEnabled(false);
}

void frmCollection::EnableCaptionOptions()
{
    // Only the two options are switched on here. The collection box and the reference tick follow
    // optCopy, and PopulateCollections has already set them.
    optDefault->setEnabled(true);
    optCopy->setEnabled(true);
}

void frmCollection::PopulateCaptions(qint32 number)
{
    try {
        // `number` is a collection's ID or, for default captions, a type. When no type is found
        // for it as an ID, it is taken as the type itself: 4 then reads the captions of source 4
        // as type 4.
        const QVariant type = CollectionQueries::TypeOf(*modDatabase::SharedConnection(), number);
        const int sourceType = type.isValid() ? type.toInt() : number;
        modCaptionSource::FillCaptionList(lstCaptions, modCaptionSource::ReadCaptions(number, sourceType));
        // An empty list is disabled, as there is nothing in it to look through.
        lstCaptions->setEnabled(lstCaptions->topLevelItemCount() > 0);
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollection"), QStringLiteral("cmbCollections_Click"),
                                      e.Description());
    }
}

// Changes the title bar alone; m_title, the window title and the panel heading keep what SetTitle
// gave them.
void frmCollection::SetCaption(const QString& caption) { uscTitleBar1->SetCaption(caption); }
