#include "media/frmMedia.h"

#include "common/uscTitleBar.h"
#include "data/CClip.h"
#include "data/CClips.h"
#include "data/CDocument.h"
#include "data/CDocuments.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CPhotographs.h"
#include "media/PictureFit.h"
#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmAddPhoto.h"
#include "media/frmShowPennet.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/sys/Launcher.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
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

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

using LibraryWindow::Place;
using platform::ComError;
using platform::ToPixels;

namespace {

constexpr int kWidth = 11130;
constexpr int kHeight = 7935;
constexpr int kKeyRole = Qt::UserRole;

frmMedia* g_loaded = nullptr;

const QString kPhotos = QStringLiteral("PHOTOS");
const QString kClips = QStringLiteral("CLIPS");
const QString kDocuments = QStringLiteral("DOCUMENTS");
const QString kNoProgram = QStringLiteral(
    "Unable to open selected file\r\n\r\nCheck the file name, path and the document has an associated application "
    "installed on your machine.");

QString Key(const QTreeWidgetItem* row) { return row ? row->data(0, kKeyRole).toString() : QString(); }
// The record ID in a row's key: the number after its first character.
qint32 IdOf(const QTreeWidgetItem* row) { return Key(row).mid(1).toInt(); }

QTreeWidget* List(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headings);
    list->setAllColumnsShowFocus(true);
    return list;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    return label;
}

QPlainTextEdit* TextBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ui::LimitTyping(box, maxLength);
    return box;
}

QLineEdit* PathBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    platform::ui::LimitTyping(box, 255);
    box->setReadOnly(true);
    return box;
}

QFrame* Frame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Box);
    return frame;
}

QWidget* Page(QTabWidget* tabs, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* page = new QWidget(tabs);
    tabs->addTab(page, tabs->style()->standardIcon(icon), caption);
    return page;
}

}  // namespace

frmMedia::frmMedia(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMedia"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Centred on the screen.
    platform::ui::CentreOnScreen(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Place(SSTab1, 120, 700, kWidth - 240, 6500);
    cmdOK = Button(this, "cmdOK", QStringLiteral("&Close"));
    Place(cmdOK, kWidth - 1320, 7350, 1200, 420);

    BuildPhotographsTab();
    BuildClipsTab();
    BuildDocumentsTab();
    ConnectPhotographsTab();
    ConnectClipsTab();
    ConnectDocumentsTab();

    connect(cmdOK, &QPushButton::clicked, this, &frmMedia::cmdOK_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmMedia::cmdOK_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmMedia::uscTitleBar1_MoveWindow);

    static bool closerRegistered = false;
    if (!closerRegistered) {
        closerRegistered = true;
        // Close-down ends a display that is up; its opener unloads the window.
        modGeneral::RegisterSecondaryWindowCloser("frmMedia", [] {
            if (g_loaded)
                g_loaded->hide();
        });
    }
    g_loaded = this;
    Form_Load();
}

void frmMedia::BuildPhotographsTab()
{
    QWidget* photos = Page(SSTab1, QStringLiteral("Photographs"), QStyle::SP_DesktopIcon);
    lstPhotos = List(photos, "lstPhotos", {QString(), QStringLiteral("Title"), QStringLiteral("Description")});
    lstPhotos->setColumnWidth(0, 28);
    lstPhotos->setColumnWidth(1, 150);
    Place(lstPhotos, 120, 120, 5400, 3000);
    cmdPhotoNew = Button(photos, "cmdPhotoNew", QStringLiteral("Add"));
    Place(cmdPhotoNew, 120, 3240, 1200, 375);
    cmdPhotoRemove = Button(photos, "cmdPhotoRemove", QStringLiteral("Remove"));
    Place(cmdPhotoRemove, 1440, 3240, 1200, 375);
    fraPhotos = Frame(photos, "fraPhotos");
    Place(fraPhotos, 120, 3720, 5400, 1860);
    lblPhotoDescription = Label(fraPhotos, "lblPhotoDescription", QStringLiteral("Description:"));
    Place(lblPhotoDescription, 120, 120, 1140, 285);
    txtDescription = TextBox(fraPhotos, "txtDescription", 255);
    Place(txtDescription, 1320, 120, 3960, 840);
    lblPhotoNotes = Label(fraPhotos, "lblPhotoNotes", QStringLiteral("Notes:"));
    lblPhotoNotes->hide();
    txtPhotoNotes = TextBox(fraPhotos, "txtPhotoNotes", 255);
    txtPhotoNotes->hide();
    lblPhotoPath = Label(fraPhotos, "lblPhotoPath", QStringLiteral("Path:"));
    Place(lblPhotoPath, 120, 1080, 1140, 285);
    txtPath = PathBox(fraPhotos, "txtPath");
    Place(txtPath, 1320, 1080, 3360, 315);
    cmdBrowsePhoto = Button(fraPhotos, "cmdBrowsePhoto", QStringLiteral("..."));
    Place(cmdBrowsePhoto, 4740, 1080, 540, 315);
    cmdPhotoApply = Button(fraPhotos, "cmdPhotoApply", QStringLiteral("Apply"));
    cmdPhotoApply->setEnabled(false);
    Place(cmdPhotoApply, 4080, 1440, 1200, 315);
    pctBackDummy = new QFrame(photos);
    pctBackDummy->setObjectName(QStringLiteral("pctBackDummy"));
    pctBackDummy->setAutoFillBackground(true);
    QPalette area = pctBackDummy->palette();
    area.setColor(QPalette::Window, area.color(QPalette::Base));
    pctBackDummy->setPalette(area);
    Place(pctBackDummy, 5700, 120, kAreaWidth, kAreaHeight);
    imgPhoto = new QLabel(pctBackDummy);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setScaledContents(true);
    imgPhoto->hide();
    shpFrame = new QFrame(pctBackDummy);
    shpFrame->setObjectName(QStringLiteral("shpFrame"));
    shpFrame->setFrameShape(QFrame::Box);
    shpFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpFrame->hide();
    cmdDisplay = Button(photos, "cmdDisplay", QStringLiteral("Fullscreen Image"));
    Place(cmdDisplay, 5700, 3340, 1800, 375);
}

void frmMedia::BuildClipsTab()
{
    QWidget* clips = Page(SSTab1, QStringLiteral("Audio / Video"), QStyle::SP_MediaVolume);
    lstClips =
        List(clips, "lstClips",
             {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Path")});
    Place(lstClips, 120, 120, kWidth - 600, 2700);
    cmdClipNew = Button(clips, "cmdClipNew", QStringLiteral("Add"));
    Place(cmdClipNew, 120, 2940, 1200, 375);
    cmdClipRemove = Button(clips, "cmdClipRemove", QStringLiteral("Remove"));
    Place(cmdClipRemove, 1440, 2940, 1200, 375);
    cmdClipLaunch = Button(clips, "cmdClipLaunch", QStringLiteral("Launch"));
    Place(cmdClipLaunch, 2760, 2940, 1200, 375);
    fraClips = Frame(clips, "fraClips");
    Place(fraClips, 120, 3420, kWidth - 600, 2000);
    lblClipDescription = Label(fraClips, "lblClipDescription", QStringLiteral("Description:"));
    Place(lblClipDescription, 120, 120, 1140, 285);
    txtClipDesc = TextBox(fraClips, "txtClipDesc", 255);
    Place(txtClipDesc, 1320, 120, 8760, 840);
    lblClipPath = Label(fraClips, "lblClipPath", QStringLiteral("Path:"));
    Place(lblClipPath, 120, 1080, 1140, 285);
    txtClipPath = PathBox(fraClips, "txtClipPath");
    Place(txtClipPath, 1320, 1080, 8160, 315);
    cmdBrowseClip = Button(fraClips, "cmdBrowseClip", QStringLiteral("..."));
    Place(cmdBrowseClip, 9540, 1080, 540, 315);
    cmdClipApply = Button(fraClips, "cmdClipApply", QStringLiteral("Apply"));
    cmdClipApply->setEnabled(false);
    Place(cmdClipApply, 8880, 1440, 1200, 315);
}

void frmMedia::BuildDocumentsTab()
{
    QWidget* documents = Page(SSTab1, QStringLiteral("Documents"), QStyle::SP_FileIcon);
    lstDocuments =
        List(documents, "lstDocuments",
             {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Path")});
    Place(lstDocuments, 120, 120, kWidth - 600, 2700);
    cmdDocNew = Button(documents, "cmdDocNew", QStringLiteral("Add"));
    Place(cmdDocNew, 120, 2940, 1200, 375);
    cmdDocRemove = Button(documents, "cmdDocRemove", QStringLiteral("Remove"));
    Place(cmdDocRemove, 1440, 2940, 1200, 375);
    cmdDocLaunch = Button(documents, "cmdDocLaunch", QStringLiteral("Launch"));
    Place(cmdDocLaunch, 2760, 2940, 1200, 375);
    fraDocuments = Frame(documents, "fraDocuments");
    Place(fraDocuments, 120, 3420, kWidth - 600, 2000);
    lblDocDescription = Label(fraDocuments, "lblDocDescription", QStringLiteral("Description:"));
    Place(lblDocDescription, 120, 120, 1140, 285);
    txtDocDesc = TextBox(fraDocuments, "txtDocDesc", 255);
    Place(txtDocDesc, 1320, 120, 8760, 660);
    lblDocType = Label(fraDocuments, "lblDocType", QStringLiteral("Type:"));
    Place(lblDocType, 120, 840, 1140, 285);
    txtDocType = new QLineEdit(fraDocuments);
    txtDocType->setObjectName(QStringLiteral("txtDocType"));
    platform::ui::LimitTyping(txtDocType, 125);
    Place(txtDocType, 1320, 840, 4000, 315);
    lblDocPath = Label(fraDocuments, "lblDocPath", QStringLiteral("Path:"));
    Place(lblDocPath, 120, 1260, 1140, 285);
    txtDocPath = PathBox(fraDocuments, "txtDocPath");
    Place(txtDocPath, 1320, 1260, 8160, 315);
    cmdBrowseDoc = Button(fraDocuments, "cmdBrowseDoc", QStringLiteral("..."));
    Place(cmdBrowseDoc, 9540, 1260, 540, 315);
    cmdDocApply = Button(fraDocuments, "cmdDocApply", QStringLiteral("Apply"));
    cmdDocApply->setEnabled(false);
    Place(cmdDocApply, 8880, 1620, 1200, 315);
}

void frmMedia::ConnectPhotographsTab()
{
    platform::ui::OnClick(lstPhotos, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling)
            Trap("lstPhotos_ItemClick", [&] { ChoosePhotograph(row); });
    });
    connect(lstPhotos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (!m_listFilling && column == 0)
            lstPhotos_ItemCheck(row);
    });
    connect(cmdPhotoNew, &QPushButton::clicked, this, &frmMedia::AddPhoto);
    connect(cmdPhotoRemove, &QPushButton::clicked, this, &frmMedia::cmdPhotoRemove_Click);
    connect(cmdPhotoApply, &QPushButton::clicked, this, &frmMedia::cmdPhotoApply_Click);
    connect(cmdBrowsePhoto, &QPushButton::clicked, this, &frmMedia::cmdBrowsePhoto_Click);
    connect(cmdDisplay, &QPushButton::clicked, this, &frmMedia::cmdDisplay_Click);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_photo)
            return;
        Trap("txtDescription_Change", [&] { m_photo->SetPhotoDescription(txtDescription->toPlainText()); });
        cmdPhotoApply->setEnabled(true);
    });
    connect(txtPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_photo)
            return;
        Trap("txtPath_Change", [&] { m_photo->SetPath(text); });
        cmdPhotoApply->setEnabled(true);
    });
}

void frmMedia::ConnectClipsTab()
{
    platform::ui::OnClick(lstClips, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling && row)
            Trap("lstClips_ItemClick", [&] { ChooseClip(row); });
    });
    connect(cmdClipNew, &QPushButton::clicked, this, &frmMedia::AddClip);
    connect(cmdClipRemove, &QPushButton::clicked, this, &frmMedia::cmdClipRemove_Click);
    connect(cmdClipApply, &QPushButton::clicked, this, &frmMedia::cmdClipApply_Click);
    connect(cmdBrowseClip, &QPushButton::clicked, this, &frmMedia::cmdBrowseClip_Click);
    connect(cmdClipLaunch, &QPushButton::clicked, this, &frmMedia::cmdClipLaunch_Click);
    connect(txtClipDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_clip)
            return;
        Trap("txtClipDesc_Change", [&] { m_clip->SetDescription(txtClipDesc->toPlainText()); });
        cmdClipApply->setEnabled(true);
    });
    connect(txtClipPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_clip)
            return;
        Trap("txtClipPath_Change", [&] { m_clip->SetPath(text); });
        cmdClipApply->setEnabled(true);
    });
}

void frmMedia::ConnectDocumentsTab()
{
    platform::ui::OnClick(lstDocuments, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling && row)
            Trap("lstDocuments_ItemClick", [&] { ChooseDocument(row); });
    });
    connect(cmdDocNew, &QPushButton::clicked, this, &frmMedia::AddDocument);
    connect(cmdDocRemove, &QPushButton::clicked, this, &frmMedia::cmdDocRemove_Click);
    connect(cmdDocApply, &QPushButton::clicked, this, &frmMedia::cmdDocApply_Click);
    connect(cmdBrowseDoc, &QPushButton::clicked, this, &frmMedia::cmdBrowseDoc_Click);
    connect(cmdDocLaunch, &QPushButton::clicked, this, &frmMedia::cmdDocLaunch_Click);
    connect(txtDocDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_document)
            return;
        Trap("txtDocDesc_Change", [&] { m_document->SetDescription(txtDocDesc->toPlainText()); });
        cmdDocApply->setEnabled(true);
    });
    connect(txtDocType, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_document)
            return;
        Trap("txtDocType_Change", [&] { m_document->SetDocumentType(text); });
        cmdDocApply->setEnabled(true);
    });
    connect(txtDocPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_document)
            return;
        Trap("txtDocPath_Change", [&] { m_document->SetPath(text); });
        cmdDocApply->setEnabled(true);
    });
}

frmMedia::~frmMedia()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

frmMedia* frmMedia::Loaded() { return g_loaded; }

void frmMedia::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Media"));
    modGeneral::ApplyFormScheme(this);
    SSTab1->setCurrentIndex(0);
    EnableFrame(kPhotos, false);
    EnableFrame(kClips, false);
    EnableFrame(kDocuments, false);
    cmdPhotoRemove->setEnabled(false);
    cmdDisplay->setEnabled(false);
    cmdClipRemove->setEnabled(false);
    cmdClipLaunch->setEnabled(false);
    cmdDocRemove->setEnabled(false);
    cmdDocLaunch->setEnabled(false);
}

template <typename Body>
void frmMedia::Trap(const char* procedure, Body body)
{
    try {
        body();
    } catch (const ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmMedia"), QLatin1String(procedure), e.Description());
    }
}

QString frmMedia::Ask(const QString& title, const QString& text, bool yesNo)
{
    return CVZGenericBox::Instance().GenericBox(title, text, modGeneral::FormColour(), yesNo, yesNo, !yesNo, false);
}

bool frmMedia::PathFits(const QString& chosen)
{
    if (chosen.trimmed().size() <= 255)
        return true;
    Ask(QStringLiteral("Path Error"), QStringLiteral("File name path cannot be greater than 255 characters."), false);
    return false;
}

void frmMedia::SelectRow(QTreeWidget* list, const QString& key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (Key(row) == key) {
            m_listFilling = true;
            list->setCurrentItem(row);
            m_listFilling = false;
            return;
        }
    }
}

void frmMedia::SetPennet(std::shared_ptr<CItem> objItem)
{
    m_pennet = std::move(objItem);
    Trap("Pennet (Set)", [&] {
        PopulatePhotographs();
        PopulateClips(true);
        PopulateDocuments(true);
    });
}

void frmMedia::SetStartTab(int intTab)
{
    if (intTab >= 0 && intTab < SSTab1->count())
        SSTab1->setCurrentIndex(intTab);
}

void frmMedia::EnableFrame(const QString& frameName, bool on)
{
    const QString name = frameName.toUpper();
    QList<QWidget*> controls;
    if (name == kPhotos)
        controls = {lblPhotoDescription, lblPhotoNotes, lblPhotoPath, txtDescription, txtPath,
                    txtPhotoNotes,       cmdBrowsePhoto};
    else if (name == kClips)
        controls = {lblClipDescription, lblClipPath, txtClipDesc, txtClipPath, cmdBrowseClip};
    else if (name == kDocuments)
        controls = {lblDocDescription, lblDocPath, lblDocType, txtDocDesc, txtDocPath, txtDocType, cmdBrowseDoc};
    for (QWidget* w : controls)
        w->setEnabled(on);
}

// ---- photographs -----------------------------------------------------------------

void frmMedia::PopulatePhotographs()
{
    m_listFilling = true;
    lstPhotos->clear();
    m_listFilling = false;
    cmdPhotoRemove->setEnabled(false);
    cmdDisplay->setEnabled(false);
    Trap("PopulatePhotographs", [&] {
        CPhotographs photographs;
        photographs.Load(m_pennet ? m_pennet->ID() : 0);
        m_listFilling = true;
        for (const auto& photo : photographs.NewEnum()) {
            auto* row = new QTreeWidgetItem(lstPhotos);
            row->setData(0, kKeyRole, QStringLiteral("P%1").arg(photo->ID()));
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, photo->DefaultPhoto() ? Qt::Checked : Qt::Unchecked);
            row->setText(1, photo->Title());
            row->setText(2, photo->PhotoDescription());
        }
        m_listFilling = false;
    });
    m_listFilling = false;
    if (lstPhotos->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = lstPhotos->topLevelItem(0);
        SelectRow(lstPhotos, Key(first));
        cmdPhotoRemove->setEnabled(true);
        cmdDisplay->setEnabled(true);
        Trap("lstPhotos_ItemClick", [&] { ChoosePhotograph(first); });
        EnableFrame(kPhotos, true);
    } else {
        // Nothing is left to show: the details and the preview are cleared.
        m_photo.reset();
        m_filling = true;
        txtDescription->clear();
        txtPhotoNotes->clear();
        txtPath->clear();
        m_filling = false;
        cmdPhotoApply->setEnabled(false);
        ClearPreview();
        EnableFrame(kPhotos, false);
    }
}

void frmMedia::ChoosePhotograph(QTreeWidgetItem* row)
{
    if (!row)
        return;
    auto photo = std::make_unique<CPhotograph>();
    photo->Load(IdOf(row));
    photo->BeginEdit();
    m_photo = std::move(photo);
    PopulatePhotoDetails();
    DisplaySelectedPhotograph(*m_photo);
}

void frmMedia::PopulatePhotoDetails()
{
    m_filling = true;
    txtDescription->setPlainText(m_photo->PhotoDescription());
    txtPhotoNotes->setPlainText(m_photo->Notes());
    txtPath->setText(m_photo->Path());
    cmdPhotoApply->setEnabled(false);
    m_filling = false;
}

bool frmMedia::PreviewShown() const { return imgPhoto->isVisibleTo(pctBackDummy) && !m_preview.isEmpty(); }

void frmMedia::ClearPreview()
{
    imgPhoto->clear();
    imgPhoto->hide();
    shpFrame->hide();
    m_preview = QRectF();
}

void frmMedia::DisplaySelectedPhotograph(const CPhotograph& photograph)
{
    Trap("DisplaySelectedPhotograph", [&] {
        // A photograph is decoded at the size the preview shows it, upright;
        // a missing one shows the stand-by picture.
        QSize size;
        QImage picture;
        if (QFileInfo::exists(photograph.Path())) {
            picture = PictureFit::ReadFitted(
                photograph.Path(), QSize(PictureFit::Pixels(kPreviewWidth), PictureFit::Pixels(kPreviewHeight)), &size);
        } else {
            picture = photograph.LoadCustomPicture();
            size = PictureFit::FitInto(picture.size(), kPreviewWidth, kPreviewHeight);
        }
        imgPhoto->hide();
        if (picture.isNull()) {
            // An empty file or one that holds no whole picture: an empty preview.
            ClearPreview();
            return;
        }
        const double w = static_cast<double>(size.width()) * platform::TwipsPerPixel;
        const double h = static_cast<double>(size.height()) * platform::TwipsPerPixel;
        m_preview = QRectF((kAreaWidth - w) / 2, (kAreaHeight - h) / 2, w, h);
        imgPhoto->setPixmap(QPixmap::fromImage(picture));
        Place(imgPhoto, m_preview);
        imgPhoto->show();
        shpFrame->setGeometry(imgPhoto->x() - 1, imgPhoto->y() - 1, size.width() + 2, size.height() + 2);
        shpFrame->show();
        shpFrame->raise();
    });
}

void frmMedia::cmdPhotoApply_Click()
{
    Trap("cmdPhotoApply_Click", [&] {
        if (!m_photo)
            return;
        m_photo->ApplyEdit();
        m_photo->BeginEdit();
        for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lstPhotos->topLevelItem(i);
            if (Key(row) == QStringLiteral("P%1").arg(m_photo->ID())) {
                m_listFilling = true;
                row->setText(2, m_photo->PhotoDescription());
                m_listFilling = false;
            }
        }
        cmdPhotoApply->setEnabled(false);
    });
}

void frmMedia::cmdBrowsePhoto_Click()
{
    Trap("cmdBrowsePhoto_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Photograph Image");
        choice.initialPath = platform::ui::WithPicturePatterns(QStringLiteral("*.bmp;*.gif;*.jpg"));
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Image Files"), choice.initialPath);
        choice.ignoreCase = true;
        choice.kind = platform::ui::FileKind::Pictures;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        if (chosen.isEmpty())
            return;
        QTreeWidgetItem* selected = lstPhotos->currentItem();
        if (selected && selected->checkState(0) == Qt::Checked)
            Session::Current().MediaChangedMark = true;
        if (const auto problem = PictureFit::PictureProblem(chosen); problem != platform::photo::Problem::None) {
            // A file that holds no whole picture is not taken: the stored path stays.
            cmdPhotoApply->setEnabled(false);
            Ask(QStringLiteral("Warning"), PictureFit::InvalidFormatText(chosen, problem), false);
            return;
        }
        if (!PathFits(chosen))
            return;
        txtPath->setText(chosen);
        cmdPhotoApply->setEnabled(true);
        if (m_photo)
            DisplaySelectedPhotograph(*m_photo);
    });
}

void frmMedia::lstPhotos_ItemCheck(QTreeWidgetItem* row)
{
    Trap("lstPhotos_ItemCheck", [&] {
        if (row->checkState(0) != Qt::Checked) {
            // The default photograph is changed by ticking another row: a tick
            // taken away comes back, and nothing is stored.
            m_listFilling = true;
            row->setCheckState(0, Qt::Checked);
            m_listFilling = false;
            return;
        }
        if (lstPhotos->topLevelItemCount() == 1)
            return;
        m_listFilling = true;
        for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i)
            lstPhotos->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        row->setCheckState(0, Qt::Checked);
        m_listFilling = false;

        const qint32 chosenId = IdOf(row);
        CPhotographs photographs;
        photographs.Load(m_pennet ? m_pennet->ID() : 0);
        for (const auto& photo : photographs.NewEnum()) {
            photo->BeginEdit();
            photo->SetDefaultPhoto(photo->ID() == chosenId);
            photo->ApplyEdit();
        }
        if (m_photo) {
            for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
                QTreeWidgetItem* own = lstPhotos->topLevelItem(i);
                if (IdOf(own) == m_photo->ID())
                    m_photo->SetDefaultPhoto(own->checkState(0) == Qt::Checked);
            }
        }
        Session::Current().MediaChangedMark = true;
    });
}

void frmMedia::cmdPhotoRemove_Click()
{
    Trap("cmdPhotoRemove_Click", [&] {
        QTreeWidgetItem* selected = lstPhotos->currentItem();
        if (!selected || !m_photo)
            return;
        const QString answer = Ask(QStringLiteral("Confirmation"),
                                   QStringLiteral("Are you sure you wish to remove this photograph?"), true);
        if (selected->checkState(0) == Qt::Checked)
            Session::Current().MediaChangedMark = true;
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        if (m_photo->DefaultPhoto()) {
            for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = lstPhotos->topLevelItem(i);
                if (row == selected)
                    continue;
                CPhotograph heir;
                heir.Load(IdOf(row));
                heir.BeginEdit();
                heir.SetDefaultPhoto(true);
                heir.ApplyEdit();
                m_listFilling = true;
                row->setCheckState(0, Qt::Checked);
                m_listFilling = false;
                break;
            }
        }
        m_photo->Delete();
        m_photo->ApplyEdit();
        m_photo.reset();
        PopulatePhotographs();
    });
}

void frmMedia::AddPhoto()
{
    Trap("AddPhoto", [&] {
        if (!m_pennet)
            return;
        frmAddPhoto dialog(m_pennet->ID(), this);
        dialog.SetName(modGeneral::EscapeApostrophes(m_pennet->Title()));
        dialog.SetCaption(QStringLiteral("Add Photograph"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        CPhotograph photo;
        photo.BeginEdit();
        if (lstPhotos->topLevelItemCount() == 0) {
            photo.SetDefaultPhoto(true);
            Session::Current().MediaChangedMark = true;
        }
        const auto orNone = [](const QString& text) {
            return text.trimmed().isEmpty() ? QStringLiteral("(none)") : text;
        };
        photo.SetPennetID(m_pennet->ID());
        photo.SetTitle(dialog.Name().trimmed());
        photo.SetNotes(orNone(dialog.Notes()));
        photo.SetPhotoDescription(orNone(dialog.Description()));
        photo.SetPath(dialog.Path());
        photo.ApplyEdit();
        PopulatePhotographs();
    });
}

void frmMedia::cmdDisplay_Click()
{
    Trap("cmdDisplay_Click", [&] {
        if (m_photo)
            frmShowPennet::ShowPhotograph(*m_photo);
    });
}

// ---- clips -------------------------------------------------------------------------

void frmMedia::PopulateClips(bool chooseFirst)
{
    m_listFilling = true;
    lstClips->clear();
    m_listFilling = false;
    Trap("PopulateClips", [&] {
        CClips clips;
        clips.Load(m_pennet ? m_pennet->ID() : 0);
        const QIcon audio = style()->standardIcon(QStyle::SP_MediaVolume);
        const QIcon video = style()->standardIcon(QStyle::SP_MediaPlay);
        m_listFilling = true;
        for (const auto& clip : clips.NewEnum()) {
            const bool isAudio = clip->ClipType() == QLatin1String("A");
            auto* row = new QTreeWidgetItem(lstClips);
            row->setData(0, kKeyRole, QStringLiteral("C%1").arg(clip->ID()));
            row->setText(0, clip->Title());
            row->setIcon(0, isAudio ? audio : video);
            row->setData(0, Qt::UserRole + 1, isAudio ? QStringLiteral("AUDIO") : QStringLiteral("VIDEO"));
            row->setText(1, clip->Description());
            row->setText(2, isAudio ? QStringLiteral("Audio") : QStringLiteral("Video"));
            row->setText(3, clip->Path());
        }
        m_listFilling = false;
    });
    m_listFilling = false;
    const bool any = lstClips->topLevelItemCount() > 0;
    if (chooseFirst && any) {
        QTreeWidgetItem* first = lstClips->topLevelItem(0);
        SelectRow(lstClips, Key(first));
        Trap("lstClips_ItemClick", [&] { ChooseClip(first); });
    }
    cmdClipRemove->setEnabled(any);
    cmdClipLaunch->setEnabled(any);
    EnableFrame(QStringLiteral("clips"), any);
    if (!any) {
        m_clip.reset();
        m_filling = true;
        txtClipDesc->clear();
        txtClipPath->clear();
        m_filling = false;
        cmdClipApply->setEnabled(false);
    }
}

void frmMedia::ChooseClip(QTreeWidgetItem* row)
{
    auto clip = std::make_unique<CClip>();
    clip->Load(IdOf(row));
    m_clip = std::move(clip);
    m_filling = true;
    txtClipDesc->setPlainText(m_clip->Description());
    txtClipPath->setText(m_clip->Path());
    cmdClipLaunch->setEnabled(!m_clip->Path().trimmed().isEmpty());
    m_clip->BeginEdit();
    m_filling = false;
}

void frmMedia::cmdClipApply_Click()
{
    Trap("cmdClipApply_Click", [&] {
        if (!m_clip)
            return;
        m_clip->ApplyEdit();
        m_clip->BeginEdit();
        const QString key = QStringLiteral("C%1").arg(m_clip->ID());
        PopulateClips(false);
        SelectRow(lstClips, key);
        if (QTreeWidgetItem* row = lstClips->currentItem())
            ChooseClip(row);
        cmdClipApply->setEnabled(false);
    });
}

void frmMedia::cmdBrowseClip_Click()
{
    Trap("cmdBrowseClip_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Audio/Video Image");
        choice.initialPath = platform::ui::WithClipPatterns(QStringLiteral("*.avi;*.mov;*.wav"));
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Audio/Video Files"), choice.initialPath);
        choice.ignoreCase = true;
        choice.kind = platform::ui::FileKind::Clips;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // A cancelled choice changes nothing: the stored path stays.
        if (chosen.isEmpty())
            return;
        // Every type the chooser lists is a clip; another is named so, then taken.
        if (!PictureFit::MatchesPattern(QFileInfo(chosen).fileName(), choice.initialPath))
            Ask(QStringLiteral("Information"),
                QStringLiteral("The file type you have selected is not recognised\r\n\r\nPlease choose the correct "
                               "type (audio or video)"),
                false);
        if (!PathFits(chosen))
            return;
        txtClipPath->setText(chosen);
        cmdClipApply->setEnabled(true);
    });
}

void frmMedia::cmdClipRemove_Click()
{
    Trap("cmdClipRemove_Click", [&] {
        if (!lstClips->currentItem() || !m_clip)
            return;
        if (modGeneral::AnswerOf(Ask(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you wish to remove this clip?"), true)) !=
            modGeneral::Answer::Yes)
            return;
        m_clip->Delete();
        m_clip->ApplyEdit();
        m_clip.reset();
        PopulateClips(true);
    });
}

void frmMedia::AddClip()
{
    Trap("AddClip", [&] {
        if (!m_pennet)
            return;
        frmAddClip dialog(m_pennet->ID(), this);
        dialog.SetName(modGeneral::EscapeApostrophes(m_pennet->Title()));
        dialog.SetCaption(QStringLiteral("Add Audio/Video Clip"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        CClip clip;
        clip.BeginEdit();
        const QString description = dialog.Description();
        clip.SetPennetID(m_pennet->ID());
        clip.SetTitle(dialog.Name());
        clip.SetDescription(description.trimmed().isEmpty() ? QStringLiteral("(none)") : description);
        clip.SetPath(dialog.Path());
        clip.SetClipType(CClip::TypeForPath(dialog.Path()));
        clip.ApplyEdit();
        PopulateClips(false);
        SelectRow(lstClips, QStringLiteral("C%1").arg(clip.ID()));
        if (QTreeWidgetItem* row = lstClips->currentItem())
            ChooseClip(row);
    });
}

void frmMedia::cmdClipLaunch_Click() { Launch(lstClips, false); }

// ---- documents --------------------------------------------------------------------

void frmMedia::PopulateDocuments(bool chooseFirst)
{
    m_listFilling = true;
    lstDocuments->clear();
    m_listFilling = false;
    Trap("PopulateDocuments", [&] {
        CDocuments documents;
        documents.Load(m_pennet ? m_pennet->ID() : 0);
        m_listFilling = true;
        for (const auto& document : documents.NewEnum()) {
            auto* row = new QTreeWidgetItem(lstDocuments);
            row->setData(0, kKeyRole, QStringLiteral("D%1").arg(document->ID()));
            row->setText(0, document->Title());
            row->setText(1, document->Description());
            row->setText(2, document->DocumentType());
            row->setText(3, document->Path());
        }
        m_listFilling = false;
    });
    m_listFilling = false;
    const bool any = lstDocuments->topLevelItemCount() > 0;
    if (chooseFirst && any) {
        QTreeWidgetItem* first = lstDocuments->topLevelItem(0);
        SelectRow(lstDocuments, Key(first));
        Trap("lstDocuments_ItemClick", [&] { ChooseDocument(first); });
    }
    cmdDocRemove->setEnabled(any);
    cmdDocLaunch->setEnabled(any);
    EnableFrame(kDocuments, any);
    if (!any) {
        m_document.reset();
        m_filling = true;
        txtDocDesc->clear();
        txtDocType->clear();
        txtDocPath->clear();
        m_filling = false;
        cmdDocApply->setEnabled(false);
    }
}

void frmMedia::ChooseDocument(QTreeWidgetItem* row)
{
    auto document = std::make_unique<CDocument>();
    document->Load(IdOf(row));
    m_document = std::move(document);
    m_filling = true;
    txtDocDesc->setPlainText(m_document->Description());
    txtDocType->setText(m_document->DocumentType());
    txtDocPath->setText(m_document->Path());
    m_document->BeginEdit();
    m_filling = false;
}

void frmMedia::cmdDocApply_Click()
{
    Trap("cmdDocApply_Click", [&] {
        if (!m_document)
            return;
        m_document->ApplyEdit();
        m_document->BeginEdit();
        const QString key = QStringLiteral("D%1").arg(m_document->ID());
        PopulateDocuments(false);
        SelectRow(lstDocuments, key);
        if (QTreeWidgetItem* row = lstDocuments->currentItem())
            ChooseDocument(row);
        cmdDocApply->setEnabled(false);
    });
}

void frmMedia::cmdBrowseDoc_Click()
{
    Trap("cmdBrowseDoc_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Document");
        choice.initialPath = QStringLiteral("*.*");
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Document Files"), QStringLiteral("*"));
        choice.kind = platform::ui::FileKind::Documents;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // A cancelled choice changes nothing: the stored path stays.
        if (chosen.isEmpty())
            return;
        if (!PathFits(chosen))
            return;
        txtDocPath->setText(chosen);
        cmdDocApply->setEnabled(true);
    });
}

void frmMedia::cmdDocRemove_Click()
{
    Trap("cmdDocRemove_Click", [&] {
        if (!lstDocuments->currentItem() || !m_document)
            return;
        if (modGeneral::AnswerOf(Ask(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you wish to remove this document?"), true)) !=
            modGeneral::Answer::Yes)
            return;
        m_document->Delete();
        m_document->ApplyEdit();
        m_document.reset();
        PopulateDocuments(true);
    });
}

void frmMedia::AddDocument()
{
    Trap("AddDocument", [&] {
        if (!m_pennet)
            return;
        frmAddDoc dialog(m_pennet->ID(), this);
        dialog.SetName(modGeneral::EscapeApostrophes(m_pennet->Title()));
        dialog.SetCaption(QStringLiteral("Add Document"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        const auto orNone = [](const QString& text) {
            return text.trimmed().isEmpty() ? QStringLiteral("(none)") : text;
        };
        CDocument document;
        document.BeginEdit();
        document.SetPennetID(m_pennet->ID());
        document.SetTitle(dialog.Name());
        document.SetDocumentType(orNone(dialog.Type()));
        document.SetDescription(orNone(dialog.Description()));
        document.SetPath(dialog.Path());
        document.ApplyEdit();
        PopulateDocuments(false);
        SelectRow(lstDocuments, QStringLiteral("D%1").arg(document.ID()));
        if (QTreeWidgetItem* row = lstDocuments->currentItem())
            ChooseDocument(row);
    });
}

void frmMedia::cmdDocLaunch_Click() { Launch(lstDocuments, true); }

// ---- launching ---------------------------------------------------------------------

void frmMedia::Launch(QTreeWidget* list, bool isDocument)
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    const QString path = row->text(3);
    const QString unable = isDocument ? kNoProgram : QStringLiteral("Unable to open selected file");
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        Ask(QStringLiteral("Warning"), unable, false);
        return;
    }
    // The desktop says which program takes the file, then opens it with
    // that program; each answer may come seconds later, and is told then,
    // whether or not this window is still open.
    platform::sys::CurrentLauncher().AssociatedProgram(path, [path, unable, isDocument](const QString& program) {
        if (program.isEmpty()) {
            Ask(QStringLiteral("Warning"), unable, false);
            return;
        }
        platform::sys::CurrentLauncher().OpenDocument(path, [isDocument](bool opened) {
            if (!opened)
                TellOpeningFailed(isDocument);
        });
    });
}

void frmMedia::TellOpeningFailed(bool isDocument)
{
    if (isDocument)
        Ask(QStringLiteral("Warning"),
            QStringLiteral("Error loading document.\r\n\r\nCheck the file name, path and the document has an "
                           "associated application installed on your machine."),
            false);
    else
        modErrorHandling::ReportError(QStringLiteral("frmMedia"), QStringLiteral("cmdClipLaunch"),
                                      QStringLiteral("The program associated with the file could not open it."));
}

void frmMedia::cmdOK_Click() { hide(); }

void frmMedia::reject() { cmdOK_Click(); }

void frmMedia::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }
