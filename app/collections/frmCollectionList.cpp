#include "collections/frmCollectionList.h"

#include "collections/uscCollections.h"
#include "platform/core/ComError.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Launcher.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Placement.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace html = platform::html;
using CollectionCards::Command;

frmCollections::frmCollections(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_browser(std::make_unique<html::Browser>())
{
    setObjectName(QStringLiteral("frmCollections"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 64, 64));
    setPalette(p);
    resize(760, 560);
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    connect(m_browser.get(), &html::Browser::BeforeNavigate, this, &frmCollections::BeforeNavigate);
    modGeneral::RegisterLoadedWindow(this);
}

frmCollections::~frmCollections() = default;

void frmCollections::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!WebBrowser1) {
        WebBrowser1 = CollectionCards::MakeView(*m_browser, this);
        m_layout->addWidget(WebBrowser1);
    }
    if (!m_loaded)
        LoadAndWrite();
}

void frmCollections::LoadAndWrite()
{
    m_loaded = true;
    try {
        m_browser->NavigateToFile(CollectionCards::PagePath());
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCollections"), QStringLiteral("Form_Load"), e.Description());
        return;
    }
    WriteCards();
}

void frmCollections::WriteCards()
{
    CollectionCards::Style style;
    style.listDialog = true;
    style.showClose = m_showClose;
    style.currentCollectionId = Session::Current().CurrentCollectionID;
    CollectionCards::WritePage(*m_browser, Session::Current().CurrentCollectionType, style,
                               QStringLiteral("frmCollections"));
}

void frmCollections::BeforeNavigate(html::NavigateRequest& request)
{
    try {
        const Command command = CollectionCards::ReadCommand(request.href);
        if (command.kind == Command::None)
            return;
        request.cancel = true;
        if (CollectionCards::RunListCommand(command, [this] { WriteCards(); }))
            return;
        if (command.kind == Command::Open) {
            m_collectionId = command.collectionId;
            Session::Current().NoCollectionMark = false;
            platform::ui::Hourglass busy;
            hide();
        } else if (command.kind == Command::Close) {
            if (m_collectionId == 0 || Session::Current().NoCollectionMark) {
                // Nothing chosen yet: the program ends.
                hide();
                modGeneral::CloseDown();
                QCoreApplication::quit();
                return;
            }
            m_cancelled = true;
            hide();
        } else if (command.kind == Command::Help) {
            modGeneral::OpenHelpFile(QStringLiteral("Railkeeper.html"));
        }
    } catch (const platform::ComError& e) {
        request.cancel = true;
        modErrorHandling::ReportError(QStringLiteral("frmCollections"), QStringLiteral("WebBrowser1_BeforeNavigate2"),
                                      e.Description());
    }
}
