#include "collections/frmConfigScroller.h"

#include "common/uscTitleBar.h"
#include "data/CaptionQueries.h"
#include "data/CollectionType.h"
#include "data/ItemFields.h"
#include "data/ScrollerQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/LibraryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

#include <cmath>

namespace {

using platform::ToPixels;

constexpr int kWidth = 8400;
constexpr int kHeight = 5400;
const QString kObject = QStringLiteral("frmConfigScroller");

using LibraryWindow::Place;

// A named control of the dialog placed in twips.
template <typename Control, typename... Args>
Control* Make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    Place(control, left, top, width, height);
    return control;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, 300, text);
    label->setAlignment(align);
    return label;
}

QLineEdit* TextBox(QWidget* parent, const char* name, int left, int top, int width, int maxLength = 0)
{
    auto* box = Make<QLineEdit>(parent, name, left, top, width, 300);
    platform::ui::LimitTyping(box, maxLength);
    return box;
}

qlonglong CollectionId() { return static_cast<qlonglong>(Session::Current().CurrentCollectionID); }

// A setting read as a whole number for its box; an unreadable one shows 0.
int StoredNumber(const char* column)
{
    return static_cast<int>(platform::ToLong(modGeneral::SystemValue(false, QLatin1String(column)), 0));
}

}  // namespace

frmConfigScroller::frmConfigScroller(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmConfigScroller"));
    modGeneral::RegisterLoadedWindow(this);
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = Make<uscTitleBar>(this, "uscTitleBar1", 0, 0, kWidth, uscTitleBar::kHeight);

    fraOptions = Make<QGroupBox>(this, "fraOptions", 120, 700, 3900, 2700, QStringLiteral("Options"));
    lblNoItems = Label(fraOptions, "lblNoItems", QStringLiteral("No. Items:"), 120, 330, 1500);
    txtNoItems = TextBox(fraOptions, "txtNoItems", 1740, 330, 700);
    fraSizes = Make<QGroupBox>(fraOptions, "fraSizes", 120, 750, 3660, 1830);
    lblNote =
        Make<QLabel>(fraSizes, "lblNote", 120, 150, 3420, 600,
                     QStringLiteral("Setting these values to zero allows your computer to determine the best sizes"));
    lblNote->setWordWrap(true);
    lblThumbnail = Label(fraSizes, "lblThumbnail", QStringLiteral("Thumbnail Size:"), 0, 840, 1500);
    txtThumbnailX = TextBox(fraSizes, "txtThumbnailX", 1620, 840, 500, 3);
    lblWidth = Label(fraSizes, "lblWidth", QStringLiteral("width"), 1620, 1140, 500, Qt::AlignLeft | Qt::AlignTop);
    txtThumbnailY = TextBox(fraSizes, "txtThumbnailY", 2400, 840, 500, 3);
    lblHeight = Label(fraSizes, "lblHeight", QStringLiteral("height"), 2400, 1140, 600, Qt::AlignLeft | Qt::AlignTop);
    lblDefaultWidth = Label(fraSizes, "lblDefaultWidth", QStringLiteral("Default Width:"), 0, 1440, 1500);
    txtDefaultWidth = TextBox(fraSizes, "txtDefaultWidth", 1620, 1440, 500, 3);

    fraSubTitle = Make<QGroupBox>(this, "fraSubTitle", 120, 3500, 3900, 1200, QStringLiteral("Sub-Title"));
    chkSubTitle = Make<QCheckBox>(fraSubTitle, "chkSubTitle", 240, 300, 3000, 300, QStringLiteral("Show a sub-title"));
    lblField = Label(fraSubTitle, "lblField", QStringLiteral("Field:"), 120, 720, 800);
    cmbSubTitle = Make<QComboBox>(fraSubTitle, "cmbSubTitle", 1020, 720, 2700, 315);
    cmbSubTitle->setEditable(false);

    fraFields = Make<QGroupBox>(this, "fraFields", 4140, 700, 4140, 4000, QStringLiteral("Scroller Fields"));
    lblFields =
        Label(fraFields, "lblFields", QStringLiteral("Fields:"), 1260, 300, 1500, Qt::AlignLeft | Qt::AlignVCenter);
    cmdUp = Make<QPushButton>(fraFields, "cmdUp", 120, 660, 1020, 400, QStringLiteral("Move &Up"));
    cmdDown = Make<QPushButton>(fraFields, "cmdDown", 120, 1140, 1020, 400, QStringLiteral("Move &Down"));
    lstFields = Make<QListWidget>(fraFields, "lstFields", 1260, 660, 2760, 2820);
    chkShowImages = Make<QCheckBox>(fraFields, "chkShowImages", 1260, 3560, 2000, 300, QStringLiteral("Show Images?"));
    chkBoldTitle = new QCheckBox(QStringLiteral("Bold Title?"), this);
    chkBoldTitle->setObjectName(QStringLiteral("chkBoldTitle"));
    chkBoldTitle->setVisible(false);

    cmdDefaults = Make<QPushButton>(this, "cmdDefaults", 120, 4860, 1500, 420, QStringLiteral("Set &Defaults"));
    cmdApply = Make<QPushButton>(this, "cmdApply", 5460, 4860, 1320, 420, QStringLiteral("&Apply"));
    cmdClose = Make<QPushButton>(this, "cmdClose", 6960, 4860, 1320, 420, QStringLiteral("&Close"));

    m_boxes[0] = {txtNoItems, "NoItems", 1, 100};
    m_boxes[1] = {txtThumbnailX, "ThumbnailX", 0, 200};
    m_boxes[2] = {txtThumbnailY, "ThumbnailY", 0, 200};
    m_boxes[3] = {txtDefaultWidth, "DefaultWidth", 0, 700};
    for (const Box& box : m_boxes) {
        box.edit->installEventFilter(this);
        connect(box.edit, &QLineEdit::textChanged, this, &frmConfigScroller::EnableApply);
    }
    // The list reacts to Up and Down alone: each step is a choice from it.
    platform::ui::TakesNoTyping(cmbSubTitle);

    connect(lstFields, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
        if (m_loading)
            return;
        lstFields->setCurrentItem(row);
        EnableApply();
    });
    connect(cmdUp, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(chkSubTitle, &QCheckBox::clicked, this, &frmConfigScroller::chkSubTitle_Click);
    connect(cmbSubTitle, qOverload<int>(&QComboBox::activated), this, &frmConfigScroller::EnableApply);
    connect(chkShowImages, &QCheckBox::clicked, this, &frmConfigScroller::EnableApply);
    connect(cmdDefaults, &QPushButton::clicked, this, &frmConfigScroller::cmdDefaults_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmConfigScroller::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmConfigScroller::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmConfigScroller::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });

    Form_Load();
}

QString frmConfigScroller::RowField(const QListWidgetItem* row) { return row->data(Qt::UserRole).toString(); }

void frmConfigScroller::Form_Load()
{
    m_loading = true;
    uscTitleBar1->SetCaption(QStringLiteral("Configure Scroller"));
    modGeneral::ApplyFormScheme(this);
    PopulateColors();
    PopulateConfig();
    PopulateFields();
    m_loading = false;
    SetApplyEnabled(false);
}

void frmConfigScroller::PopulateColors()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("PopulateColors"));
    try {
        chkBoldTitle->setChecked(modGeneral::BoldTitleSetting(false));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("PopulateColors"), e.Description());
    }
}

void frmConfigScroller::PopulateConfig()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("PopulateConfig"));
    try {
        txtNoItems->setText(modGeneral::SystemValue(false, QStringLiteral("NoItems")).toString());
        txtThumbnailX->setText(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX")).toString());
        txtThumbnailY->setText(modGeneral::SystemValue(false, QStringLiteral("ThumbnailY")).toString());
        txtDefaultWidth->setText(QString::number(StoredNumber("DefaultWidth")));
        chkShowImages->setChecked(platform::ToBool(modGeneral::SystemValue(false, QStringLiteral("ShowThumbnails"))));
        const QString stored = modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString();
        PopulateSubTitles(stored);
        if (!stored.isEmpty()) {
            chkSubTitle->setChecked(true);
            chkSubTitle_Click();
        } else {
            chkSubTitle->setChecked(false);
            chkSubTitle_Click();
        }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("PopulateConfig"), e.Description());
    }
}

bool frmConfigScroller::IsOffered(const QString& fieldName) const
{
    const QString field = ItemFields::Checked(fieldName);
    if (field.isEmpty())
        return false;
    static const QSet<QString> never = {QStringLiteral("OriginalDate"), QStringLiteral("OriginalDateApprox"),
                                        QStringLiteral("DimensionsUnits")};
    static const QSet<QString> notForSpotting = {QStringLiteral("AlarmCode"), QStringLiteral("DimensionsDepth"),
                                                 QStringLiteral("DimensionsHeight"), QStringLiteral("DimensionsWidth"),
                                                 QStringLiteral("Location")};
    const bool spottingGroup = Session::Current().CurrentCollectionType == CollectionType::SpottingGroup;
    if (never.contains(field))
        return false;
    if (field == QLatin1String("Title"))
        return spottingGroup;
    if (notForSpotting.contains(field))
        return !spottingGroup;
    return true;
}

void frmConfigScroller::PopulateSubTitles(const QString& storedField)
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("PopulateSubTitles"));
    try {
        cmbSubTitle->clear();
        auto* cn = modDatabase::SharedConnection();
        platform::db::Recordset rs = CaptionQueries::FieldsByCaption(*cn, CollectionId());
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString field = rs.Field(0).toString().trimmed();
            if (IsOffered(field))
                cmbSubTitle->addItem(rs.Field(1).toString(), ItemFields::Checked(field));
        }
        cmbSubTitle->setCurrentIndex(-1);
        for (int i = 0; i < cmbSubTitle->count(); ++i)
            if (cmbSubTitle->itemData(i).toString().compare(storedField.trimmed(), Qt::CaseInsensitive) == 0) {
                cmbSubTitle->setCurrentIndex(i);
                break;
            }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("PopulateSubTitles"), e.Description());
    }
}

void frmConfigScroller::PopulateFields()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("PopulateFields"));
    const bool wasLoading = m_loading;
    m_loading = true;
    try {
        lstFields->clear();
        auto* cn = modDatabase::SharedConnection();
        QSet<QString> listed;
        auto add = [&](platform::db::Recordset& rs, bool checked) {
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString field = ItemFields::Checked(rs.Field(0).toString().trimmed());
                if (!IsOffered(field) || listed.contains(field))
                    continue;
                listed.insert(field);
                auto* row = new QListWidgetItem(rs.Field(1).toString(), lstFields);
                row->setData(Qt::UserRole, field);
                row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            }
        };
        platform::db::Recordset chosen = ScrollerQueries::ChosenFields(*cn, CollectionId());
        add(chosen, true);
        platform::db::Recordset rest = ScrollerQueries::OtherFields(*cn, CollectionId());
        add(rest, false);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("PopulateFields"), e.Description());
    }
    m_loading = wasLoading;
}

void frmConfigScroller::chkSubTitle_Click()
{
    const bool on = chkSubTitle->isChecked();
    cmbSubTitle->setEnabled(on);
    lblField->setEnabled(on);
    if (on && cmbSubTitle->currentIndex() < 0 && cmbSubTitle->count() > 0)
        cmbSubTitle->setCurrentIndex(0);
    EnableApply();
}

void frmConfigScroller::MoveRow(int step)
{
    QListWidgetItem* row = lstFields->currentItem();
    const int from = row ? lstFields->row(row) : -1;
    const int to = from + step;
    if (row && row->isSelected() && row->checkState() == Qt::Checked && to >= 0 && to < lstFields->count()) {
        m_loading = true;
        lstFields->takeItem(from);
        lstFields->insertItem(to, row);
        m_loading = false;
        lstFields->setCurrentItem(row);
        row->setSelected(true);
        lstFields->scrollToItem(row);
    }
    EnableApply();
}

void frmConfigScroller::cmdDefaults_Click()
{
    const QString answer = CVZGenericBox::Instance().GenericBox(
        QStringLiteral("Warning"),
        QStringLiteral("All current values will be reset to their default values.\n\nDo you wish to continue?"),
        modGeneral::FormColour(), true, true, false, false);
    if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
        return;
    txtNoItems->setText(QStringLiteral("25"));
    txtThumbnailX->setText(QStringLiteral("50"));
    txtThumbnailY->setText(QStringLiteral("50"));
    txtDefaultWidth->setText(QStringLiteral("0"));
    chkShowImages->setChecked(true);
    chkBoldTitle->setChecked(true);
    chkSubTitle->setChecked(false);
    chkSubTitle_Click();
    m_loading = true;
    for (int i = 0; i < lstFields->count(); ++i)
        lstFields->item(i)->setCheckState(Qt::Unchecked);
    m_loading = false;
    EnableApply();
}

void frmConfigScroller::cmdApply_Click()
{
    // A box may still hold what was typed when Apply is pressed by its key.
    int numbers[4];
    for (int i = 0; i < 4; ++i)
        numbers[i] = CheckBox(m_boxes[i]);

    SaveFields();
    for (int i : {0, 3, 1, 2})
        modGeneral::SystemValue(true, QLatin1String(m_boxes[i].column), numbers[i]);
    modGeneral::SystemValue(true, QStringLiteral("ShowThumbnails"), chkShowImages->isChecked());
    modGeneral::SystemValue(true, QStringLiteral("BoldTitle"), chkBoldTitle->isChecked());
    SaveSubTitle();
    SetApplyEnabled(false);
    m_changesMade = true;
}

// The collection's scroller fields replaced by the checked rows, numbered by
// their places in the list; all or nothing.
void frmConfigScroller::SaveFields()
{
    try {
        auto* cn = modDatabase::SharedConnection();
        platform::db::Transaction transaction(*cn);
        ScrollerQueries::ClearFields(*cn, CollectionId());
        for (int i = 0; i < lstFields->count(); ++i) {
            const QListWidgetItem* row = lstFields->item(i);
            if (row->checkState() != Qt::Checked)
                continue;
            ScrollerQueries::AddField(*cn, RowField(row), CollectionId(), i + 1);
        }
        transaction.Commit();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("SaveFields"), e.Description());
    }
}

void frmConfigScroller::SaveSubTitle()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("SaveSubTitle"));
    try {
        QVariant field = QString();
        if (chkSubTitle->isChecked()) {
            auto* cn = modDatabase::SharedConnection();
            platform::db::Recordset rs =
                CaptionQueries::FieldOfCaption(*cn, cmbSubTitle->currentText(), CollectionId());
            if (rs.Eof())
                throw platform::ComError(3021, QStringLiteral("ADODB.Field"),
                                         QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                        "deleted. Requested operation requires a current record."));
            field = rs.Field(0).toString();
        }
        modGeneral::SystemValue(true, QStringLiteral("SubTitleField"), field);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("SaveSubTitle"), e.Description());
    }
}

int frmConfigScroller::CheckBox(const Box& box)
{
    const QString text = box.edit->text().trimmed();
    if (platform::IsNumeric(text)) {
        const double value = std::nearbyint(text.toDouble());
        if (value >= box.low && value <= box.high)
            return static_cast<int>(value);
    }
    const int stored = StoredNumber(box.column);
    box.edit->setText(QString::number(stored));
    return stored;
}

const frmConfigScroller::Box* frmConfigScroller::BoxOf(const QObject* edit) const
{
    for (const Box& box : m_boxes)
        if (box.edit == edit)
            return &box;
    return nullptr;
}

bool frmConfigScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (const Box* box = BoxOf(watched))
            CheckBox(*box);
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfigScroller::SetApplyEnabled(bool enabled)
{
    if (m_loading)
        return;
    cmdApply->setEnabled(enabled);
}

void frmConfigScroller::cmdClose_Click() { hide(); }

void frmConfigScroller::reject() { cmdClose_Click(); }
