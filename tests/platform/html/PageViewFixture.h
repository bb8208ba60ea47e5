#pragma once

// The page view suites' fixture: a view of the item form's page files in a
// program folder of its own, shown on the offscreen platform, and the
// failures passed over while a test runs.
#include "platform/html/PageView.h"

#include "platform/core/PassedOver.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <unistd.h>

using namespace platform::html;

inline constexpr int kWait = testsupport::kPatience;

// The failures passed over while it lives, as "where: what".
class PassedOverTrace {
public:
    PassedOverTrace()
    {
        Lines().clear();
        platform::SetPassedOverSink([](const QString& where, const QString& what) { Lines() << where + ": " + what; });
    }
    ~PassedOverTrace() { platform::SetPassedOverSink(nullptr); }
    PassedOverTrace(const PassedOverTrace&) = delete;
    PassedOverTrace& operator=(const PassedOverTrace&) = delete;
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static bool Holds(const QString& text) { return Lines().join(QLatin1Char('\n')).contains(text); }
};

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A program folder whose name holds what link commands look for.
        root = temp.filePath(QStringLiteral("a#apply choose"));
        const QString from = testsupport::BuiltProgramFolder() + QStringLiteral("/openweb1024/form/");
        folder = root + QStringLiteral("/openweb1024/form/");
        QDir().mkpath(folder);
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            it.next();
            ASSERT_TRUE(QFile::copy(it.filePath(), folder + it.fileName()));
        }
        QObject::connect(&browser, &Browser::BeforeNavigate, [this](NavigateRequest& r) {
            hrefs << r.href;
            if (r.href == QLatin1String("apply") || r.href == QLatin1String("#val") ||
                r.href.startsWith(QLatin1String("choose")))
                r.cancel = true;
        });
        view = std::make_unique<PageView>(&browser);
        view->resize(1280, 1000);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::kPatience));
        browser.NavigateToFile(folder + QStringLiteral("default.htm"));
        view->WaitUntilShown(kWait);
        detail = browser.DocumentAt(QStringLiteral("1.1"));
    }

    QString Show(const QString& frame, const QString& expression)
    {
        return view->Evaluate(frame, expression, kWait).toString();
    }
    // The middle of an element of the detail frame, in the view's coordinates.
    QPoint Centre(const QString& id, const QString& frame = QStringLiteral("1.1"))
    {
        return testsupport::ElementCentre(*view, frame, id, kWait);
    }
    void ClickAt(const QPoint& point)
    {
        QWidget* target = view->focusProxy() ? view->focusProxy() : view.get();
        testsupport::Click(target, point);
    }
    // A catch-up asked of the view; its answer, once it comes, in `answer`.
    std::shared_ptr<std::optional<bool>> AskCatchUp()
    {
        auto answer = std::make_shared<std::optional<bool>>();
        view->CatchUp(view.get(), [answer](bool caughtUp) { *answer = caughtUp; });
        return answer;
    }
    // Catches the view up and waits for its answer.
    bool CaughtUp()
    {
        const auto answer = AskCatchUp();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return answer->has_value(); }, kWait)) << "the page gave no answer";
        return answer->value_or(false);
    }
    // The view's renderer process.
    pid_t Renderer()
    {
        auto* page = view->findChild<QWebEnginePage*>();
        return page ? static_cast<pid_t>(page->renderProcessPid()) : 0;
    }
    void FocusTitle()
    {
        ClickAt(Centre(QStringLiteral("f_title")));
        WaitFor([&] { return detail->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
                QStringLiteral("the focus"));
    }

    QTemporaryDir temp;
    QString root;
    QString folder;
    Browser browser;
    std::unique_ptr<PageView> view;
    DocumentPtr detail;
    QStringList hrefs;
};
