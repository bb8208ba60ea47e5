/*
 * Reads and writes the settings kept in the System table and paints windows in the scheme's form
 * colour. Each database call takes the shared connection through Connection(), which raises if it
 * is missing or closed. SystemValue, SystemColor and GetUseHTMLScroller report such errors and
 * return an empty or false result, while BoldTitleSetting lets them through. For painting,
 * FormColour reads and swaps the stored text, ColourFromSwapped makes it a colour, and
 * ApplyFormScheme spreads it over the window and its controls.
 */
#include "session/modGeneralSettings.h"

#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace modGeneral {

namespace {

platform::db::Connection& Connection()
{
    auto* cn = modDatabase::SharedConnection();
    if (!cn || !cn->IsOpen())
        throw platform::ComError(3704, QStringLiteral("ADODB.Connection"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    return *cn;
}

// The column as the System table spells it; an unknown name is refused
// before it reaches a statement.
QString SystemColumn(const QString& column)
{
    // Letter case is ignored in the search, but the table's own spelling is returned, so a
    // statement never carries the caller's text.
    for (const auto& c : Connection().TableColumns(QStringLiteral("System")))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.name;
    throw platform::ComError(
        3265, QStringLiteral("ADODB.Fields"),
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

void Paint(QWidget* w, const QColor& colour)
{
    // A child widget fills its own background only with this switched on. Both roles are set
    // because push buttons draw their face from Button, while labels and plain frames use Window.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

bool IsSchemedKind(QWidget* w)
{
    // The frame test asks for the exact class: lists and text editors also derive from QFrame and
    // would otherwise be painted too.
    return qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QPushButton*>(w) ||
           (qobject_cast<QFrame*>(w) && w->metaObject() == &QFrame::staticMetaObject);
}

// The dialog title bar keeps its own look.
bool SitsOnTitleBar(QWidget* w)
{
    // The walk starts at the widget itself, so the title bar is spared along with what sits on it.
    // The class is matched by name, which needs no header of it here.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->inherits("uscTitleBar"))
            return true;
    return false;
}

// Starts at the parent, unlike SitsOnTitleBar, so a tab widget does not count as lying on its own
// page.
bool SitsOnTabPage(QWidget* w)
{
    // A tab page's widget sits in the tab widget's stack.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QTabWidget*>(p))
            return true;
    return false;
}

}  // namespace

QVariant SystemValue(bool write, const QString& column, const QVariant& value)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("SystemValue"));
    QVariant result;
    try {
        const QString name = SystemColumn(column);
        if (write) {
            // Values are stored as text, so 12 goes in as "12"; Null is passed on as an empty
            // variant and does not become empty text.
            ShellQueries::StoreSetting(Connection(), name,
                                       platform::IsNull(value) ? QVariant() : QVariant(value.toString()),
                                       Session::Current().CurrentCollectionID);
            return result;
        }
        platform::db::Recordset rs =
            ShellQueries::SettingOf(Connection(), name, Session::Current().CurrentCollectionID);
        result = rs.Field(0);
        if (platform::IsNull(result) && column == QLatin1String("SubTitleField"))
            result = QString();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("SystemValue"), e.Description());
    }
    return result;
}

QString SystemColor(bool write, int colourIndex, const QString& colour)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("SystemColor"));
    try {
        if (write) {
            ShellQueries::StoreSchemeColour(Connection(), SchemeColumn(colourIndex), colour);
            // A finished write, a failed write and a failed read all return empty text, so the
            // result does not show whether a write succeeded.
            return QString();
        }
        return ReadSchemeColour(colourIndex);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("SystemColor"), e.Description());
    }
    return QString();
}

bool BoldTitleSetting(bool write, bool bold)
{
    if (write) {
        ShellQueries::StoreBoldTitle(Connection(), bold, Session::Current().CurrentCollectionID);
        // Means only that nothing was read; a failed write raises instead.
        return false;
    }
    platform::db::Recordset rs = ShellQueries::BoldTitleOf(Connection(), Session::Current().CurrentCollectionID);
    const QVariant v = rs.Field(0);
    if (platform::IsNull(v))
        throw platform::ComError(94, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid use of Null"));
    return platform::ToBool(v);
}

bool GetUseHTMLScroller()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("GetUseHTMLScroller"));
    try {
        platform::db::Recordset rs = ShellQueries::ScrollerSwitches(Connection());
        // An empty table counts as switched off and is not reported as an error.
        if (rs.Eof())
            return false;
        return platform::ToBool(rs.Field(0));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("GetUseHTMLScroller"),
                                      e.Description());
    }
    return false;
}

QColor ColourFromSwapped(const QString& bbggrr)
{
    if (bbggrr.isEmpty())
        return QColor(0, 0, 0);
    bool ok = false;
    const uint value = bbggrr.toUInt(&ok, 16);
    // Up to eight digits are accepted, and the top two of eight are ignored below. Nine or more
    // are refused even if they begin with zeros.
    if (!ok || bbggrr.size() > 8)
        throw platform::ComError(13, QStringLiteral("RailkeepApp"), QStringLiteral("Type mismatch"));
    // Red sits in the lowest byte: "D8E9E7" gives red E7 (231), green E9 (233) and blue D8 (216).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Stored text that is not six characters long also comes out empty, and ColourFromSwapped reads
// empty text as black.
QString FormColour() { return SwapColourOrder(SystemColor(false, 6)); }

void ApplyFormScheme(QWidget* window)
{
    if (!window)
        return;
    // One lookup serves the window and all its controls.
    const QColor colour = ColourFromSwapped(FormColour());
    const QString name = window->objectName();
    const bool keepsTabColours = name == QLatin1String("frmMedia") || name == QLatin1String("frmCostSchedule");
    const auto children = window->findChildren<QWidget*>();
    if (keepsTabColours) {
        // Colours flow from a window to its controls: pin the ones that keep theirs.
        for (QWidget* w : children) {
            // Setting a role to the colour it already has looks idle, but it marks the role as the
            // widget's own, so the window's new palette no longer overrides it. This must happen
            // before the window is painted.
            if (qobject_cast<QLabel*>(w) || SitsOnTabPage(w)) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, p.color(QPalette::Window));
                p.setColor(QPalette::Button, p.color(QPalette::Button));
                w->setPalette(p);
            }
        }
    }
    Paint(window, colour);
    for (QWidget* w : children) {
        if (!IsSchemedKind(w) || SitsOnTitleBar(w))
            continue;
        // The same test as in the pinning loop; if the two differ, a pinned control is repainted
        // or an unpinned one takes the window's colour.
        if (keepsTabColours && (qobject_cast<QLabel*>(w) || SitsOnTabPage(w)))
            continue;
        Paint(w, colour);
    }
}

}  // namespace modGeneral
