#pragma once

// Ends the renderer process of a page view the way a crash, another program
// or the system short of memory does: with a signal to the process.
//
//   const qint64 ended = testsupport::EndRenderer(view, SIGKILL);
//   testsupport::WaitForAnotherRenderer(view, ended);   // drawn again
//
// A test using it links Qt6::WebEngineWidgets (the engine's page is looked up).

#include "platform/html/PageView.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace testsupport {

// The renderer process of the view's page; 0 while none runs.
inline qint64 RendererOf(platform::html::PageView& view)
{
    auto* page = view.findChild<QWebEnginePage*>();
    return page ? page->renderProcessPid() : 0;
}

// Sends the signal to the view's renderer and waits until the engine has
// told of its end; gives the process that ended (0 when none ran).
inline qint64 EndRenderer(platform::html::PageView& view, int signal)
{
    auto* page = view.findChild<QWebEnginePage*>();
    EXPECT_TRUE(page) << "the view has no page";
    if (!page)
        return 0;
    EXPECT_TRUE(WaitUntil([&] { return page->renderProcessPid() > 0; }, kPatience)) << "no renderer runs";
    const qint64 pid = page->renderProcessPid();
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
    EXPECT_TRUE(ended.size() > 0 || ended.wait(kPatience)) << "the renderer did not end";
    return pid;
}

// Waits until another renderer than the one that ended runs the view's page
// and the page is shown whole again.
inline void WaitForAnotherRenderer(platform::html::PageView& view, qint64 ended)
{
    ASSERT_TRUE(WaitUntil(
        [&] {
            const qint64 now = RendererOf(view);
            return now > 0 && now != ended && view.IsShown();
        },
        kPatience))
        << "the page is not drawn again";
    view.WaitUntilShown(kPatience);
}

}  // namespace testsupport
