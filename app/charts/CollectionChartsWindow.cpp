/*
 * Fills a chart window with choice boxes and turns whatever they are set to into a drawn chart.
 * Both static entry points end in a modal window: the open collection's items and filter are
 * gathered first, then its captions are read, then the window is built. A change in one of the
 * boxes runs the same redraw, which reads all the settings afresh, fetches figures not yet held
 * from the series, and hands the drawing to the base window with words to show if there is none.
 */
#include "charts/CollectionChartsWindow.h"

#include "data/CFilter.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <algorithm>

namespace {

// The order here is the order of the entries in cboList, whose index picks the field, so both must
// be walked alike.
constexpr LookupField kLists[] = {LookupField::Category, LookupField::SubCategory, LookupField::Medium,
                                  LookupField::Location, LookupField::Artist};

QComboBox* NewChoice(QWidget* parent, const QString& name, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    platform::ui::TakesNoTyping(box);
    return box;
}

}  // namespace

CollectionChartsWindow::CollectionChartsWindow(platform::db::Connection& cn, ChartItems items,
                                               QHash<QString, QString> captions, QWidget* parent, const QString& scope)
    : ChartWindow(parent), m_series(cn, items), m_scope(scope), m_captions(std::move(captions))
{
    // The series was given a copy of the items, so their filter clause can still be read here. A
    // caller's own scope is kept as it is.
    if (m_scope.isEmpty())
        m_scope = items.filterClause.isEmpty() ? QStringLiteral("in this collection")
                                               : QStringLiteral("among the items the filter shows");
    setObjectName(QStringLiteral("CollectionChartsWindow"));
    setWindowTitle(QStringLiteral("Charts"));
    // The entries stand in the order of Kind, since Redraw casts the index straight to it.
    cboChart = NewChoice(
        this, QStringLiteral("cboChart"),
        {QStringLiteral("Value over time"), QStringLiteral("Spending per year"), QStringLiteral("Items by list")});
    QStringList lists;
    for (const LookupField field : kLists) {
        const QString name = CollectionValueSeries::FieldName(field);
        // A list without a caption goes by its field name.
        lists << m_captions.value(name, name);
    }
    cboList = NewChoice(this, QStringLiteral("cboList"), lists);
    cboMeasure =
        NewChoice(this, QStringLiteral("cboMeasure"), {QStringLiteral("Number of items"), QStringLiteral("Value")});
    cboStyle = NewChoice(this, QStringLiteral("cboStyle"), {QStringLiteral("Bars"), QStringLiteral("Pie")});
    auto* label = new QLabel(QStringLiteral("C&hart:"), this);
    label->setBuddy(cboChart);
    Choices()->addWidget(label);
    Choices()->addWidget(cboChart);
    Choices()->addWidget(cboList);
    Choices()->addWidget(cboMeasure);
    Choices()->addWidget(cboStyle);
    Choices()->addStretch(1);
    // Connected only once all four boxes exist and are filled: adding the first entry to an empty
    // box changes its index, and Redraw would then use boxes still null. The first chart is
    // therefore drawn by the call below.
    for (QComboBox* box : {cboChart, cboList, cboMeasure, cboStyle})
        connect(box, &QComboBox::currentIndexChanged, this, &CollectionChartsWindow::Redraw);
    Redraw();
}

void CollectionChartsWindow::Redraw()
{
    platform::ui::Hourglass hourglass;
    const QLocale locale;
    const auto kind = static_cast<Kind>(cboChart->currentIndex());
    const bool byList = kind == Kind::ByList;
    // The hidden boxes keep their settings, so coming back to the lists shows the same choice
    // again.
    for (QComboBox* box : {cboList, cboMeasure, cboStyle})
        box->setVisible(byList);
    const QString& where = m_scope;
    // Figures are stored only after their query succeeds, so a chart that failed is tried again
    // the next time it is chosen.
    try {
        switch (kind) {
        case Kind::ValueOverTime:
            if (!m_valueOverTime)
                m_valueOverTime = m_series.ValueAndCost();
            Show(ChartDrawing::ValueOverTimeChart(*m_valueOverTime, locale),
                 QStringLiteral("There are no valuations or costs to chart %1.").arg(where));
            break;
        case Kind::Spending:
            if (!m_spending)
                m_spending = m_series.Spending();
            Show(ChartDrawing::SpendingChart(*m_spending, locale),
                 QStringLiteral("There are no dated costs to chart %1.").arg(where));
            break;
        case Kind::ByList: {
            const int list = std::max(0, cboList->currentIndex());
            const auto measure = cboMeasure->currentIndex() == 1 ? GroupMeasure::Value : GroupMeasure::Items;
            // Two keys for each list, even for items and odd for value: Artist, at index 4, has 8
            // and 9. The style is left out because bars and pie draw the same figures.
            const int key = list * 2 + (measure == GroupMeasure::Value ? 1 : 0);
            if (!m_groups.contains(key))
                m_groups.insert(key, m_series.ByField(kLists[list], measure));
            Show(ChartDrawing::GroupsChart(m_groups.value(key), measure, cboStyle->currentIndex() == 1,
                                           cboList->currentText(), locale),
                 measure == GroupMeasure::Value ? QStringLiteral("There are no valuations to chart %1.").arg(where)
                                                : QStringLiteral("There are no items to chart %1.").arg(where));
            break;
        }
        }
    } catch (const std::exception&) {
        Show(
            {},
            QStringLiteral("This chart cannot be drawn: %1").arg(modErrorHandling::Describe(std::current_exception())));
    }
}

void CollectionChartsWindow::ShowForOpenCollection(QWidget* parent)
{
    const Session& session = Session::Current();
    ChartItems items = ChartItems::Collection(session.CurrentCollectionID);
    if (session.ItemFilter) {
        // The clause and its parameters are taken together, as the parameters are bound to the
        // clause in order.
        items.filterClause = session.ItemFilter->GetFilterClause();
        items.filterParams = session.ItemFilter->GetFilterParameters();
    }
    ShowForItems(parent, items, QString());
}

void CollectionChartsWindow::ShowForItems(QWidget* parent, const ChartItems& items, const QString& scope)
{
    modErrorHandling::Reported(QStringLiteral("CollectionChartsWindow"), QStringLiteral("ShowForItems"), [&] {
        auto& cn = *modDatabase::SharedConnection();
        QHash<QString, QString> captions;
        auto rs = cn.Query(QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = ?"),
                           {items.collectionId});
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString caption = rs.Field(1).toString().trimmed();
            // A blank caption is left out so that the field name is used instead of an empty
            // entry.
            if (!caption.isEmpty())
                captions.insert(rs.Field(0).toString(), caption);
        }
        // The window queries through the connection whenever a new chart is chosen, so the
        // connection must stay open until the modal run ends.
        CollectionChartsWindow window(cn, items, captions, parent, scope);
        platform::ui::RunModal(window);
    });
}
