#pragma once

// The state behind a PageView (PageView.h): the engine objects the view
// owns and what it knows of each frame it shows. Only PageView.cpp uses it.

#include "platform/html/PageView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineUrlSchemeHandler>

#include <map>

class QWebChannel;
class QWebEngineProfile;

namespace platform::html {

namespace detail {

// Receives the injected script's reports (main frame only; other frames
// report through window.top).
class ViewBridge : public QObject {
    Q_OBJECT
public:
    explicit ViewBridge(PageView& view) : m_view(view) { }
public slots:
    void report(const QString& json);

private:
    PageView& m_view;
};

class ViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    ViewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) { }
    // The one empty page a prepared view loads to start its renderer.
    bool m_blankAllowed = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    PageSchemeHandler() : QWebEngineUrlSchemeHandler(nullptr) { }
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace detail

class PageView::Private {
public:
    struct FrameState {
        int generation = 0;  // the model's
        int mark = 0;  // the view's, unique to each document it is given
        bool served = false;
        bool ready = false;
        QStringList pending;  // patches in JSON, waiting for the frame to be ready
        DocumentPtr shown;  // the model's document the frame shows
    };
    // Patches waiting to go to one frame in one script.
    struct Batch {
        QString path;
        int mark = 0;
        QStringList patches;
    };

    QPointer<Browser> m_browser;
    // The view's host in the page scheme: its pages' origin.
    QString m_host;
    // Made when the view is first shown or waited for; none once the program ends.
    detail::ViewPage* m_page = nullptr;
    bool m_ended = false;
    QWebChannel* m_channel = nullptr;
    detail::ViewBridge* m_bridge = nullptr;
    std::map<QString, FrameState> m_frames;
    QList<Batch> m_queued;
    bool m_sendPosted = false;
    int m_sent = 0;
    int m_applied = 0;
    int m_marks = 0;
};

}  // namespace platform::html
