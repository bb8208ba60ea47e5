// The road of the suites that type into the item form's page as the
// collector does: the form, its page view, the widget that takes the page's
// keys, and a click into the title with the caret at its end.
#pragma once

#include "ProgramRoad.h"

#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QTest>
#include <gtest/gtest.h>

namespace endtoend {

class ItemFormRoad : public ProgramRoad {
protected:
    // The frame of the form's page that holds the item's boxes.
    static inline const QString kDetailFrame = QStringLiteral("1.1");

    static uscItemForm& Form(frmMain& main) { return *testsupport::Child<uscItemForm>(main, "uscItemForm1"); }
    static platform::html::PageView& FormView(frmMain& main) { return *Form(main).ItemView(); }
    static QWidget* InputWidget(platform::html::PageView& view)
    {
        return view.focusProxy() ? view.focusProxy() : &view;
    }

    // The title as the form's page shows it.
    static QString ShownTitle(frmMain& main)
    {
        return FormView(main)
            .Evaluate(kDetailFrame, QStringLiteral("document.getElementById('f_title').value"), kWait)
            .toString();
    }

    // A click into the title box where the collector sees it, and the caret
    // moved to the end of the title.
    static void ClickToTheEndOfTheTitle(frmMain& main)
    {
        platform::html::PageView& view = FormView(main);
        view.WaitUntilShown(kWait);
        testsupport::Click(InputWidget(view),
                           testsupport::ElementCentre(view, kDetailFrame, QStringLiteral("f_title"), kWait));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                const auto active = Form(main).DetailDocument()->ActiveElement();
                return active && active->Id() == QLatin1String("f_title");
            },
            kWait))
            << "the focus did not reach the title";
        testsupport::Key(Qt::Key_End);
    }
};

}  // namespace endtoend
