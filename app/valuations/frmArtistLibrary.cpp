/*
 * Lets the user browse, edit, add, remove and report on the artists of the current collection. A
 * choice in the combo box is turned into an artist ID through m_keys, and ShowArtist loads that
 * artist into m_artist and fills the boxes from it. Typing goes straight into m_artist, which is
 * kept in an open edit, but is stored only when Apply calls ApplyEdit. Filling the boxes fires the
 * same signals as typing, so m_loading tells the handlers to ignore them. Adding and removing
 * store at once and then rebuild the list through PopulateArtists, with m_pennetSelectedId naming
 * the artist to select.
 */
#include "valuations/frmArtistLibrary.h"

#include "common/uscTitleBar.h"
#include "data/CArtist.h"
#include "data/CArtists.h"
#include "data/CItem.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "platform/report/Report.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Placement.h"
#include "printing/ReportLaunch.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZInputBox.h"
#include "valuations/modValuations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <utility>

using platform::ToPixels;
using namespace modValuations;

namespace {

// The layout is in twips, 1440 to the inch, so 10680 is about 7.4 inches. Qt calls that want
// pixels need ToPixels first.
constexpr int kWidth = 10680;
constexpr int kHeight = 7965;
// Failures are reported under this module name, which is not the name of the class.
const QString kModule = QStringLiteral("frmArtists");

using platform::ui::Place;

QFont Trebuchet()
{
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setPointSizeF(9);
    return f;
}

QLabel* NewLabel(const QString& text, QWidget* parent, const QString& name)
{
    // The qualified name is needed: a plain NewLabel here would find this function itself and
    // recurse without end.
    auto* label = platform::ui::NewLabel(text, parent, name);
    label->setFont(Trebuchet());
    return label;
}

QPushButton* Button(const QString& caption, QWidget* parent, const QString& name)
{
    auto* button = platform::ui::NewButton(caption, parent, name);
    button->setFont(Trebuchet());
    return button;
}

QPlainTextEdit* TextArea(QWidget* parent, const QString& name)
{
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(name);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return area;
}

// The catch blocks of this dialog end here, so an exception becomes a report and does not escape
// into Qt's event loop.
void ReportFailure(const QString& procedure, const std::exception& e)
{
    modErrorHandling::ReportError(kModule, procedure, Describe(e));
}

}  // namespace

// The window has no system frame, so closing and dragging depend on the signals of uscTitleBar1
// connected below. The constructor builds the controls first, then connects them, and loads the
// list last, when the handlers and widgets it needs exist.
frmArtistLibrary::frmArtistLibrary(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmArtistLibrary"));
    setWindowTitle(QStringLiteral("Library"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on the screen.
    platform::ui::CentreOnScreen(*this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    pctArtists = new QLabel(this);
    pctArtists->setObjectName(QStringLiteral("pctArtists"));
    pctArtists->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(ToPixels(480), ToPixels(480)));
    Place(pctArtists, 120, 690, 480, 480);
    cmbArtists = new QComboBox(this);
    cmbArtists->setObjectName(QStringLiteral("cmbArtists"));
    cmbArtists->setFont(Trebuchet());
    // The artist list takes no typing: the arrows alone move through it.
    platform::ui::TakesNoTyping(cmbArtists);
    Place(cmbArtists, 720, 750, 5400, 345);
    cmdNew = Button(QStringLiteral("&New"), this, QStringLiteral("cmdNew"));
    Place(cmdNew, 6240, 735, 1095, 375);
    cmdRemove = Button(QStringLiteral("&Remove"), this, QStringLiteral("cmdRemove"));
    Place(cmdRemove, 7440, 735, 1095, 375);

    // Controls created with this box as parent are placed relative to its corner, not the
    // dialog's. Its width leaves a margin of 120 on both sides.
    fraDocuments = new QGroupBox(this);
    fraDocuments->setObjectName(QStringLiteral("fraDocuments"));
    Place(fraDocuments, 120, 1260, kWidth - 240, 5970);
    QWidget* f = fraDocuments;
    Label1 = NewLabel(QStringLiteral("Picture"), f, QStringLiteral("Label1"));
    Place(Label1, 120, 180, 1500, 285);
    pctBackDummy = new QLabel(f);
    pctBackDummy->setObjectName(QStringLiteral("pctBackDummy"));
    pctBackDummy->setAutoFillBackground(true);
    QPalette white = pctBackDummy->palette();
    white.setColor(QPalette::Window, Qt::white);
    pctBackDummy->setPalette(white);
    Place(pctBackDummy, 120, 480, kAreaWidth, kAreaHeight);
    // The photo label is a child of the white area, so m_picture is measured from that area's
    // corner.
    imgPhoto = new QLabel(pctBackDummy);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // The label is given the whole picture and stretches it to its own geometry. The proportions
    // are therefore kept only because DisplaySelectedPhotograph sets a geometry worked out by
    // FitInto.
    imgPhoto->setScaledContents(true);
    imgPhoto->hide();
    txtPath = new QLineEdit(f);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    txtPath->setFont(Trebuchet());
    Place(txtPath, 120, 4830, 3300, 330);
    cmdBrowsePicture = Button(QStringLiteral("&Browse"), f, QStringLiteral("cmdBrowsePicture"));
    Place(cmdBrowsePicture, 3540, 4815, 1095, 375);

    const int right = 4860;
    // The right column runs to 120 short of the frame's edge: 10680 - 240 - 4860 - 120 = 5460.
    const int rightWidth = kWidth - 240 - right - 120;
    lblArtist = new QLabel(f);
    lblArtist->setObjectName(QStringLiteral("lblArtist"));
    // Names are user text: as plain text, one holding something like <b> is shown as typed and not
    // read as markup.
    lblArtist->setTextFormat(Qt::PlainText);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(9.75);
    verdana.setBold(true);
    lblArtist->setFont(verdana);
    lblArtist->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblArtist->setWordWrap(true);
    Place(lblArtist, right, 180, rightWidth, 480);
    lblDates = NewLabel(QString(), f, QStringLiteral("lblDates"));
    lblDates->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(lblDates, right, 690, rightWidth, 285);
    lblDescription = NewLabel(QStringLiteral("Description:"), f, QStringLiteral("lblDescription"));
    Place(lblDescription, right, 1050, 1500, 285);
    txtDescription = TextArea(f, QStringLiteral("txtDescription"));
    Place(txtDescription, right, 1335, rightWidth, 1020);
    lblOtherWorks = NewLabel(QStringLiteral("Notes:"), f, QStringLiteral("lblOtherWorks"));
    Place(lblOtherWorks, right, 2430, 1500, 285);
    txtOtherWorks = TextArea(f, QStringLiteral("txtOtherWorks"));
    Place(txtOtherWorks, right, 2715, rightWidth, 1020);
    lblDOB = NewLabel(QStringLiteral("From Date :"), f, QStringLiteral("lblDOB"));
    Place(lblDOB, right, 3840, 1100, 285);
    dtDOB = new QLineEdit(f);
    dtDOB->setObjectName(QStringLiteral("dtDOB"));
    Place(dtDOB, right + 1140, 3810, 1500, 330);
    FilterDateKeys(dtDOB);
    chkDOB = new QCheckBox(QStringLiteral("Not Applicable"), f);
    chkDOB->setObjectName(QStringLiteral("chkDOB"));
    chkDOB->setFont(Trebuchet());
    Place(chkDOB, right + 2760, 3825, 1900, 300);
    lblDOD = NewLabel(QStringLiteral("To Date :"), f, QStringLiteral("lblDOD"));
    Place(lblDOD, right, 4260, 1100, 285);
    dtDOD = new QLineEdit(f);
    dtDOD->setObjectName(QStringLiteral("dtDOD"));
    Place(dtDOD, right + 1140, 4230, 1500, 330);
    FilterDateKeys(dtDOD);
    chkDOD = new QCheckBox(QStringLiteral("Not Applicable"), f);
    chkDOD->setObjectName(QStringLiteral("chkDOD"));
    chkDOD->setFont(Trebuchet());
    Place(chkDOD, right + 2760, 4245, 1900, 300);
    Label2 = NewLabel(QStringLiteral("Related Web Site:"), f, QStringLiteral("Label2"));
    Place(Label2, right, 4680, 1700, 285);
    txtRelatedWebSite = TextArea(f, QStringLiteral("txtRelatedWebSite"));
    // The 1215 given up leaves room for Apply beside it: this box ends at 4860 + 5460 - 1215 =
    // 9105, and Apply starts at 10680 - 240 - 120 - 1095 = 9225, a gap of 120.
    Place(txtRelatedWebSite, right, 4965, rightWidth - 1215, 780);
    cmdApply = Button(QStringLiteral("&Apply"), f, QStringLiteral("cmdApply"));
    Place(cmdApply, kWidth - 240 - 120 - 1095, 5370, 1095, 375);

    cmdPrint = Button(QStringLiteral("&Display Report"), this, QStringLiteral("cmdPrint"));
    Place(cmdPrint, 120, kHeight - 560, 1800, 375);
    cmdOK = Button(QStringLiteral("&Close"), this, QStringLiteral("cmdOK"));
    Place(cmdOK, kWidth - 120 - 1095, kHeight - 560, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmArtistLibrary::reject);
    // The title bar gives the new position in twips, while move wants pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmbArtists, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (position >= 0)
            ShowArtist(position);
        // A choice by the collector is told right after this change; it
        // has been shown already. The mark lasts until the next pass of the
        // event loop, so a change made by code leaves none behind.
        m_shownByChange = true;
        // Queued, so it runs after the activated signal that follows a user's choice in the same
        // pass. Clearing the mark directly would make that signal load the artist a second time.
        QMetaObject::invokeMethod(
            this, [this] { m_shownByChange = false; }, Qt::QueuedConnection);
    });
    // Every choice shows the artist, the one already shown included (its
    // edits not applied are let go), though the position does not change.
    connect(cmbArtists, &QComboBox::activated, this, [this](int position) {
        // The exchange reads the mark and clears it in one step. Going from position 0 to 2 shows
        // the artist through the index change, and the mark stops a second load here. Picking 2
        // again changes no index, so the mark is false and the artist is loaded afresh.
        if (!std::exchange(m_shownByChange, false) && position >= 0)
            ShowArtist(position);
    });
    for (QPlainTextEdit* area : {txtDescription, txtOtherWorks, txtRelatedWebSite})
        connect(area, &QPlainTextEdit::textChanged, this, [this, area] {
            // setPlainText in ShowArtist also fires textChanged. Without the m_loading test,
            // filling the boxes would write the new artist's text into the one still held in
            // m_artist.
            if (m_loading || !m_artist || !m_artist->IsEditing())
                return;
            if (area == txtDescription)
                m_artist->SetDescription(area->toPlainText());
            else if (area == txtOtherWorks)
                m_artist->SetOtherWorks(area->toPlainText());
            else
                m_artist->SetRelatedWebSite(area->toPlainText());
            Changed();
        });
    connect(dtDOB, &QLineEdit::textChanged, this, [this] { DateTyped(true); });
    connect(dtDOD, &QLineEdit::textChanged, this, [this] { DateTyped(false); });
    // The clicked signal is not sent by setChecked, so ShowArtist can set these boxes without
    // running the handler. With toggled it would run on each such change.
    connect(chkDOB, &QCheckBox::clicked, this, [this] { NotApplicableClicked(true); });
    connect(chkDOD, &QCheckBox::clicked, this, [this] { NotApplicableClicked(false); });
    connect(cmdApply, &QPushButton::clicked, this, &frmArtistLibrary::cmdApply_Click);
    connect(cmdBrowsePicture, &QPushButton::clicked, this, &frmArtistLibrary::cmdBrowsePicture_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmArtistLibrary::cmdNew_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmArtistLibrary::cmdRemove_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmArtistLibrary::cmdPrint_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmArtistLibrary::reject);

    // Load.
    try {
        uscTitleBar1->SetCaption(QStringLiteral("Library"));
        modGeneral::ApplyFormScheme(this);
        cmdApply->setEnabled(false);
        // With no artist asked for, PopulateArtists picks the artist of the main window's current
        // item, or else the first in the list.
        m_pennetSelectedId = kNoneSelected;
        PopulateArtists();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("Form_Load"), e);
    }
    // Outside the try block, so the window is registered even when loading has failed.
    modGeneral::RegisterLoadedWindow(this);
}

frmArtistLibrary::~frmArtistLibrary() = default;

// Only hides, without calling QDialog::reject, so no finished or rejected signal is sent. The
// close buttons and Escape all come here. The object and its state live on, including edits not
// yet applied.
void frmArtistLibrary::reject() { hide(); }

// Answers 0 while the list is empty, whatever ID was last shown.
qint32 frmArtistLibrary::SelectedArtist() const { return cmbArtists->count() == 0 ? 0 : m_selectedArtist; }

QRect frmArtistLibrary::PictureRect() const
{
    // isHidden is false once show has been called on the label, even if the dialog itself is not
    // on screen, so the rectangle can be asked for before the dialog appears. With no picture the
    // answer is a null rectangle.
    return imgPhoto->isVisible() || !imgPhoto->isHidden() ? m_picture : QRect();
}

// Rebuilds the combo box and m_keys together from the stored artists, then selects and shows one.
// Row positions shift when artists come or go, so a position from before this call must not be
// reused after it.
void frmArtistLibrary::PopulateArtists()
{
    try {
        QMap<QString, QString> keys;
        CArtists artists;
        artists.Load(static_cast<qint32>(Session::Current().CurrentCollectionID));
        // Silences the combo box until the function returns. Clearing and filling it would
        // otherwise run the index handler and load artists against a half-built m_keys. This is
        // also why ShowArtist is called by hand below.
        const QSignalBlocker quiet(cmbArtists);
        cmbArtists->clear();
        m_keys.clear();
        int itemArtist = -1;
        const auto currentItem = MainWindowLink::Current().CurrentItem();
        for (qint32 i = 0; i < artists.Count(); ++i) {
            // The collection counts from 1, the combo box and m_keys from 0.
            const auto artist = artists.Item(i + 1);
            cmbArtists->addItem(artist->Name());
            // For example, an artist with ID 42 in the first row is kept as K0 with the value A42.
            // ShowArtist and the search below rely on this form.
            keys.insert(QStringLiteral("K%1").arg(i), QStringLiteral("A%1").arg(artist->ID()));
            if (currentItem && currentItem->Artist() == artist->ID())
                itemArtist = i;
        }
        m_keys = keys;
        // A combo box selects its first row by itself when items are added to an empty one. This
        // undoes that, so nothing is selected until a row is chosen below.
        cmbArtists->setCurrentIndex(-1);
        if (artists.Count() == 0) {
            // With m_artist null, the edit, Apply, Browse, Remove and report handlers return at
            // their first test.
            m_artist.reset();
            m_selectedArtist = 0;
            cmdRemove->setEnabled(false);
            cmdPrint->setEnabled(false);
            EnableFrame(false);
            return;
        }
        int chosen = -1;
        if (m_pennetSelectedId == kNoneSelected) {
            chosen = itemArtist >= 0 ? itemArtist : 0;
        } else {
            // Looks for the row that holds the ID asked for. If the list does not contain it,
            // chosen stays -1 and no row is selected.
            for (int i = 0; i < cmbArtists->count(); ++i)
                if (m_keys.value(QStringLiteral("K%1").arg(i)) == QStringLiteral("A%1").arg(m_pennetSelectedId)) {
                    chosen = i;
                    break;
                }
        }
        if (chosen < 0)
            return;
        cmbArtists->setCurrentIndex(chosen);
        ShowArtist(chosen);
        cmdRemove->setEnabled(true);
        cmdPrint->setEnabled(true);
        // Must follow ShowArtist, which sets the two not-applicable flags that EnableFrame reads.
        EnableFrame(true);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateArtists"), e);
    }
}

void frmArtistLibrary::EnableFrame(bool on)
{
    const QList<QWidget*> details{lblDescription, lblOtherWorks,     lblDOB, lblDOD, txtDescription,
                                  txtOtherWorks,  txtRelatedWebSite, chkDOB, chkDOD};
    for (QWidget* w : details)
        w->setEnabled(on);
    if (on) {
        // A date box opens only if its date applies; enabling it with the rest would contradict
        // its ticked Not Applicable box.
        dtDOB->setEnabled(!m_fromNotApplicable);
        dtDOD->setEnabled(!m_toNotApplicable);
    } else {
        lblArtist->setText(QStringLiteral("(none)"));
        lblDates->setText(QStringLiteral("(none)"));
        // ShowArtist enables these two labels again, so the branch above does not need to.
        lblArtist->setEnabled(false);
        lblDates->setEnabled(false);
        dtDOB->setEnabled(false);
        dtDOD->setEnabled(false);
    }
}

// Replaces m_artist with a fresh copy of the artist at this row and fills the boxes from it.
// Errors are reported here and not passed on, so callers cannot tell whether it worked.
void frmArtistLibrary::ShowArtist(int position)
{
    platform::ui::Hourglass hourglass;
    try {
        // Drops the leading letter: A42 gives 42. A position without a key gives an empty text,
        // which converts to 0.
        const qint32 id = m_keys.value(QStringLiteral("K%1").arg(position)).mid(1).toInt();
        auto artist = std::make_shared<CArtist>();
        // Loaded before any box is touched, so if this throws, the details on screen and m_artist
        // still belong together.
        artist->Load(id);
        // From here until m_artist is replaced, the boxes hold the new artist's values while
        // m_artist is still the old one, so the change handlers must stay quiet.
        m_loading = true;
        // Cleared first, so an artist with no picture, or one whose file cannot be shown, does not
        // keep the previous artist's photo.
        imgPhoto->clear();
        imgPhoto->hide();
        m_picture = QRect();
        if (!artist->PicturePath().isEmpty())
            DisplaySelectedPhotograph(artist->PicturePath());
        lblArtist->setEnabled(true);
        lblDates->setEnabled(true);
        lblArtist->setText(artist->Name());
        QString dates;
        // An empty stored date is what Not Applicable means; there is no separate flag in the
        // record.
        m_fromNotApplicable = artist->DOB().trimmed().isEmpty();
        m_toNotApplicable = artist->DOD().trimmed().isEmpty();
        chkDOB->setChecked(m_fromNotApplicable);
        dtDOB->setEnabled(!m_fromNotApplicable);
        // The dash is kept when the first date is missing: both dates give "from - to", only the
        // second gives "- to", and neither gives just the dash.
        dates = m_fromNotApplicable ? QStringLiteral("- ")
                                    : modGeneral::FormatStoredDate(artist->DOB()) + QStringLiteral(" - ");
        chkDOD->setChecked(m_toNotApplicable);
        dtDOD->setEnabled(!m_toNotApplicable);
        if (!m_toNotApplicable)
            dates += modGeneral::FormatStoredDate(artist->DOD());
        lblDates->setText(dates);
        txtDescription->setPlainText(artist->Description());
        txtOtherWorks->setPlainText(artist->OtherWorks());
        txtPath->setText(artist->PicturePath());
        txtRelatedWebSite->setPlainText(artist->RelatedWebSite());
        dtDOB->setText(m_fromNotApplicable ? QString() : platform::FormatStoredDateTyped(artist->DOB()));
        dtDOD->setText(m_toNotApplicable ? QString() : platform::FormatStoredDateTyped(artist->DOD()));
        // What was not applied to the artist shown before is let go.
        m_artist = artist;
        // The change handlers drop input unless the artist is in an edit, so one is opened as soon
        // as it is shown.
        m_artist->BeginEdit();
        m_selectedArtist = m_artist->ID();
        m_loading = false;
        cmdApply->setEnabled(false);
        cmdPrint->setEnabled(true);
    } catch (const std::exception& e) {
        // Must be cleared on this path too, or all later typing would be ignored.
        m_loading = false;
        // Done before the report, so the wait cursor does not stay while the user reads it.
        hourglass.Restore();
        ReportFailure(QStringLiteral("cmbArtists_Click()"), e);
    }
}

// Fits the picture into the white area and centres it. Answers false if the file is missing or
// cannot be read, after telling the user; it does not touch m_artist or the path box.
bool frmArtistLibrary::DisplaySelectedPhotograph(const QString& path)
{
    try {
        if (!QFileInfo(path).isFile()) {
            Box(QStringLiteral("Warning"), QStringLiteral("Library picture file not found."), false, false, true);
            return false;
        }
        const QImage picture = PictureFit::ReadPicture(path);
        // Caught by the handler just below, so a file that is no picture is reported like other
        // failures and answers false.
        if (picture.isNull())
            throw platform::ComError(481, QStringLiteral("DisplaySelectedPhotograph"),
                                     QStringLiteral("Invalid picture"));
        const QSize shown = PictureFit::FitInto(picture.size(), kFitWidth, kFitHeight);
        const int areaWidth = pctBackDummy->width();
        const int areaHeight = pctBackDummy->height();
        // Half of the space left over goes on each side: a 200 by 150 picture in a 300 by 300 area
        // would start at 50, 75.
        m_picture =
            QRect((areaWidth - shown.width()) / 2, (areaHeight - shown.height()) / 2, shown.width(), shown.height());
        imgPhoto->setPixmap(QPixmap::fromImage(picture));
        imgPhoto->setGeometry(m_picture);
        imgPhoto->show();
        return true;
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("DisplaySelectedPhotograph"), e);
        return false;
    }
}

// Marks edits as waiting. The report is switched off because it reads the stored record, which
// does not have them yet; applying, or showing an artist again, switches it back on.
void frmArtistLibrary::Changed()
{
    cmdApply->setEnabled(true);
    cmdPrint->setEnabled(false);
}

void frmArtistLibrary::DateTyped(bool from)
{
    if (m_loading || !m_artist || !m_artist->IsEditing())
        return;
    const QString text = (from ? dtDOB : dtDOD)->text().trimmed();
    // An emptied box stores an empty date, and a full date is stored as it is typed. Anything
    // between, such as a half-typed date, leaves the last stored value in m_artist.
    const QString stored = StoredDateOf(text);
    // Text that is no date stores nothing; Apply refuses the box.
    if (text.isEmpty() || !stored.isEmpty()) {
        if (from)
            m_artist->SetDOB(stored);
        else
            m_artist->SetDOD(stored);
    }
    Changed();
}

void frmArtistLibrary::NotApplicableClicked(bool from)
{
    if (m_loading || !m_artist || !m_artist->IsEditing())
        return;
    QCheckBox* box = from ? chkDOB : chkDOD;
    QLineEdit* date = from ? dtDOB : dtDOD;
    try {
        if (box->isChecked()) {
            date->setEnabled(false);
            {
                // Clearing the box would otherwise run DateTyped, which would store the empty date
                // and call Changed a first time before the lines below do so.
                const QSignalBlocker quiet(date);
                date->clear();
            }
            if (from)
                m_artist->SetDOB(QString());
            else
                m_artist->SetDOD(QString());
        } else {
            // Unticking only opens the box. The date in m_artist stays empty until one is typed,
            // and if it is applied empty, the tick is back the next time the artist is shown.
            date->setEnabled(true);
        }
        Changed();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("chkDOB_Click"), e);
    }
}

void frmArtistLibrary::cmdApply_Click()
{
    if (!m_artist)
        return;
    // An empty box passes, which covers one cleared by Not Applicable.
    const auto invalid = [](const QLineEdit* box) {
        const QString text = box->text().trimmed();
        return !text.isEmpty() && !ReadDate(text).isValid();
    };
    // Both dates are checked before anything is stored, so a bad second date does not leave the
    // first one saved.
    if (invalid(dtDOB)) {
        Box(QStringLiteral("Input Error"), QStringLiteral("From Date - Invalid date format."), false, false, true);
        return;
    }
    if (invalid(dtDOD)) {
        Box(QStringLiteral("Input Error"), QStringLiteral("To Date - Invalid date format."), false, false, true);
        return;
    }
    try {
        m_artist->ApplyEdit();
        // A new edit is opened at once, because the handlers ignore typing while IsEditing is
        // false.
        m_artist->BeginEdit();
        cmdApply->setEnabled(false);
        cmdPrint->setEnabled(true);
        QString dates;
        if (dtDOB->isEnabled())
            dates = modGeneral::FormatStoredDate(m_artist->DOB()) + QStringLiteral(" - ");
        if (dtDOD->isEnabled())
            dates += modGeneral::FormatStoredDate(m_artist->DOD());
        lblDates->setText(dates);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdApply_Click()"), e);
    }
}

void frmArtistLibrary::cmdBrowsePicture_Click()
{
    if (cmbArtists->currentText().trimmed().isEmpty() || !m_artist)
        return;
    try {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Image File");
        choice.initialPath = platform::ui::WithPicturePatterns(QStringLiteral("*.gif;*.jpg;*.bmp"));
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Image Files"), choice.initialPath);
        choice.kind = platform::ui::FileKind::Pictures;
        // "*.jpg" also lists "Engine.JPG".
        choice.ignoreCase = true;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // An empty answer means no file was chosen, and nothing has been changed yet.
        if (chosen.trimmed().isEmpty())
            return;
        platform::ui::Hourglass hourglass;
        // Tested before the artist is touched, so a file that cannot be read never becomes the
        // picture path.
        if (PictureFit::ReadPicture(chosen).isNull()) {
            hourglass.Restore();
            Box(QStringLiteral("Warning"), QStringLiteral("Invalid Picture Form"), false, false, true);
            return;
        }
        DisplaySelectedPhotograph(chosen);
        // Only the path goes into the artist, and it is stored with the next Apply. If the file is
        // later moved, ShowArtist warns that it was not found.
        m_artist->SetPicturePath(chosen);
        txtPath->setText(chosen);
        Changed();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdBrowsePicture_Click"), e);
    }
}

void frmArtistLibrary::cmdNew_Click()
{
    try {
        const QString answer = CVZInputBox::Instance().VZInputBox2(QStringLiteral("New ") + QStringLiteral("Library"),
                                                                   QStringLiteral("Please enter a name -"), QString(),
                                                                   FormColour(), false, 50);
        // A cancelled box answers with a marker text, not an empty one, so both have to be tested.
        if (answer.trimmed() == CVZInputBox::kCancelled || answer.trimmed().isEmpty())
            return;
        // Built in a separate object, so m_artist stays as it was if saving fails.
        auto artist = std::make_shared<CArtist>();
        artist->BeginEdit();
        lblArtist->setText(answer);
        const QString today = platform::ToStoredDate(platform::Today());
        artist->SetName(answer);
        artist->SetCollectionID(static_cast<qint32>(Session::Current().CurrentCollectionID));
        // Both dates start as today and not empty, so the new artist opens with neither date
        // marked Not Applicable.
        artist->SetDOB(today);
        artist->SetDOD(today);
        artist->SetDescription(QString());
        artist->SetOtherWorks(QString());
        artist->ApplyEdit();
        // Read after ApplyEdit, once the artist is stored, and handed to PopulateArtists so that
        // the new row is selected wherever it lands in the list.
        m_pennetSelectedId = artist->ID();
        PopulateArtists();
        // Reset here and in the catch block, so a later rebuild does not go looking for this
        // artist again.
        m_pennetSelectedId = kNoneSelected;
    } catch (const std::exception& e) {
        m_pennetSelectedId = kNoneSelected;
        ReportFailure(QStringLiteral("cmdNew_Click"), e);
    }
}

void frmArtistLibrary::cmdRemove_Click()
{
    if (!m_artist)
        return;
    try {
        // Any answer but Yes leaves the artist alone.
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you wish to delete this library record?"), true, true,
                                     false)) != modGeneral::Answer::Yes)
            return;
        m_artist->Delete();
        // The deletion is carried through by ApplyEdit, as an edit is, without waiting for the
        // Apply button.
        m_artist->ApplyEdit();
        // Dropped before the list is rebuilt, so the handlers cannot reach the deleted artist if
        // the rebuild fails or finds no artists.
        m_artist.reset();
        m_pennetSelectedId = kNoneSelected;
        PopulateArtists();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdRemove_Click"), e);
    }
}

void frmArtistLibrary::cmdPrint_Click()
{
    if (!m_artist)
        return;
    try {
        ReportLaunch::Request request;
        request.entry = QStringLiteral("Library");
        request.configure = [](platform::report::Report& report) {
            report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
                .SetText(QStringLiteral("Library"));
        };
        // The report runs its own query on the stored table and not on m_artist. For artist 42 in
        // collection 3 it ends in "Where ID = 42 And Artists.COLLECTIONID = 3".
        request.sql = QStringLiteral("SELECT * FROM Artists Where ID = %1 And Artists.COLLECTIONID = %2")
                          .arg(m_artist->ID())
                          .arg(Session::Current().CurrentCollectionID);
        ReportLaunch::Run(request);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdPrint_Click"), e);
    }
}
