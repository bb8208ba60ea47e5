#include "Clipping.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

// The text as drawn: "&Save" shows "Save", "&&" one ampersand.
QString Shown(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            shown += text.at(++i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

QString ControlPath(const QWidget& window, const QWidget& control)
{
    const QString name =
        control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className()) : control.objectName();
    return window.objectName() + QLatin1Char('/') + name;
}

QString Fault(const QWidget& window, const QWidget& control, const QString& text, const char* what, int needs, int has)
{
    return QStringLiteral("%1: \"%2\" needs %3 px %4, has %5")
        .arg(ControlPath(window, control), text.left(60))
        .arg(needs)
        .arg(QLatin1String(what))
        .arg(has);
}

int LongestWord(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    // A line may break at white space and at a zero-width space.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("[\\s\u200B]+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// The height of the text laid out in lines of the width, broken between
// words and, where a word is wider than a line, inside it.
int WrappedAnywhereHeight(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
}

void CheckLabel(const QWidget& window, const QLabel& label, QStringList& faults)
{
    if (label.text().trimmed().isEmpty())
        return;
    const int margin = label.margin();
    const QRect box = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    const QFontMetrics fm(label.font());
    int needWidth = 0;
    int needHeight = 0;
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label.font());
        doc.setHtml(label.text());
        if (label.wordWrap()) {
            doc.setTextWidth(box.width());
            needWidth = static_cast<int>(std::ceil(doc.idealWidth()));
        } else {
            needWidth = static_cast<int>(std::ceil(doc.idealWidth()));
        }
        needHeight = static_cast<int>(std::ceil(doc.size().height()));
    } else {
        const QString text = label.buddy() ? Shown(label.text()) : label.text();
        if (label.inherits("WrappingLabel")) {
            // Breaks inside a word wider than the label: one character is the
            // narrowest it needs, and its lines as the text wraps so.
            for (const QChar c : text)
                needWidth = std::max(needWidth, fm.horizontalAdvance(c));
            needHeight = WrappedAnywhereHeight(label.font(), text, box.width());
        } else if (label.wordWrap()) {
            needWidth = LongestWord(fm, text);
            needHeight = fm.boundingRect(QRect(0, 0, std::max(1, box.width()), 100000),
                                         Qt::TextWordWrap | int(label.alignment()), text)
                             .height();
        } else {
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                needWidth = std::max(needWidth, fm.horizontalAdvance(line));
            needHeight = fm.height() + fm.lineSpacing() * (static_cast<int>(lines.size()) - 1);
        }
    }
    if (needWidth > box.width())
        faults << Fault(window, label, label.text(), "wide", needWidth, box.width());
    if (needHeight > box.height())
        faults << Fault(window, label, label.text(), "high", needHeight, box.height());
    // A mnemonic marker that a label with no buddy shows as a character.
    static const QRegularExpression marker(QStringLiteral("&\\w"));
    if (!rich && !label.buddy() && marker.match(label.text()).hasMatch())
        faults
            << QStringLiteral("%1: \"%2\" shows its ampersand").arg(ControlPath(window, label), label.text().left(60));
}

void CheckButton(const QWidget& window, const QAbstractButton& button, QStringList& faults)
{
    const QString text = Shown(button.text());
    if (text.trimmed().isEmpty())
        return;
    const QFontMetrics fm(button.font());
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QRect box;
    int needWidth = fm.horizontalAdvance(text);
    if (qobject_cast<const QCheckBox*>(&button)) {
        box = button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    } else if (qobject_cast<const QRadioButton*>(&button)) {
        box = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    } else if (qobject_cast<const QPushButton*>(&button)) {
        box = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        if (!button.icon().isNull())
            needWidth += button.iconSize().width() + 4;
    } else if (auto* tool = qobject_cast<const QToolButton*>(&button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        box = tool->contentsRect().adjusted(2, 2, -2, -2);
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            needWidth += tool->iconSize().width() + 4;
    } else {
        box = button.contentsRect();
    }
    if (needWidth > box.width())
        faults << Fault(window, button, text, "wide", needWidth, box.width());
    if (fm.height() > box.height() && !qobject_cast<const QToolButton*>(&button))
        faults << Fault(window, button, text, "high", fm.height(), box.height());
}

// A drop-down's prompt, shown in its field while no entry is chosen, and
// any text it shows cut short with an ellipsis. (A chosen entry longer than
// the field ends at its edge and is read whole in the list it drops.)
void CheckComboBox(const QWidget& window, const QComboBox& box, QStringList& faults)
{
    const QString text = box.currentIndex() < 0 ? box.placeholderText() : box.currentText();
    const bool cut = text.contains(QChar(0x2026));
    if (text.trimmed().isEmpty() || box.isEditable() || (box.currentIndex() >= 0 && !cut))
        return;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.currentText = text;
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const int needs = QFontMetrics(box.font()).horizontalAdvance(text);
    if (needs > field.width() || cut)
        faults << Fault(window, box, text, "wide", needs, field.width());
}

void CheckGroupBox(const QWidget& window, const QGroupBox& group, QStringList& faults)
{
    const QString text = Shown(group.title());
    if (text.trimmed().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    const int needWidth = QFontMetrics(group.font()).horizontalAdvance(text);
    const int has = std::min(label.right(), group.width() - 1) - std::max(label.left(), 0) + 1;
    if (needWidth > has || label.right() > group.width() - 1)
        faults << Fault(window, group, text, "wide", needWidth,
                        std::min(has, group.width() - std::max(label.left(), 0)));
}

void CheckHeader(const QWidget& window, const QHeaderView& header, QStringList& faults)
{
    if (header.orientation() != Qt::Horizontal || !header.model())
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int viewWidth = header.viewport()->width();
    const auto* view = qobject_cast<const QAbstractItemView*>(header.parentWidget());
    const bool scrolls =
        view && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && header.length() > viewWidth;
    for (int logical = 0; logical < header.count(); ++logical) {
        if (header.isSectionHidden(logical))
            continue;
        const QString text = header.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        QFont font = header.font();
        const QVariant headerFont = header.model()->headerData(logical, Qt::Horizontal, Qt::FontRole);
        if (headerFont.canConvert<QFont>())
            font = headerFont.value<QFont>();
        const int needWidth = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
        // A column sized to nothing is one the window keeps out of sight; one
        // the list scrolls to shows whole, one it cannot scroll to shows as far
        // as the list's edge.
        const int size = header.sectionSize(logical);
        if (size == 0)
            continue;
        const int left = header.sectionViewportPosition(logical);
        const int shown = scrolls ? size : std::min(left + size, viewWidth) - std::max(left, 0);
        if (needWidth > shown)
            faults << Fault(window, header, text, "wide", needWidth, std::max(shown, 0));
    }
}

// The contrast of two colours as the web's accessibility guidelines reckon
// it (1 for the same colour, 21 for black on white).
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The longest value a list column must show whole: a name, title or number
// of the 50 characters its column holds, behind a spot's time ("14:35 - ").
constexpr qsizetype kShortValue = 60;

// What a cell needs, as the view's delegate measures it: its one line, or in
// a view that wraps its texts, its lines within the column's width (a word
// wider than the column makes them wider than the column).
bool Wraps(const QAbstractItemView& view)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->wordWrap();
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->wordWrap();
    return false;
}

QSize CellNeeds(const QAbstractItemView& view, const QModelIndex& index, int columnWidth)
{
    if (!Wraps(view))
        return view.sizeHintForIndex(index);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    option.textElideMode = view.textElideMode();
    option.features |= QStyleOptionViewItem::WrapText;
    option.rect = QRect(0, 0, columnWidth, 100000);
    return view.itemDelegateForIndex(index)->sizeHint(option, index);
}

// The cells of a list or grid: each shown column as wide as its widest
// value needs (its text, picture and the view's margins, as the view itself
// measures them), whether or not the list scrolls sideways to it; where the
// view wraps its texts, each value's lines fit its column and its row.
void CheckCells(const QWidget& window, QAbstractItemView& view, QStringList& faults)
{
    auto* tree = qobject_cast<QTreeView*>(&view);
    auto* table = qobject_cast<QTableView*>(&view);
    if ((!tree && !table) || !view.model() || view.model()->rowCount() == 0)
        return;
    const QHeaderView* header = tree ? tree->header() : table->horizontalHeader();
    const int columns = view.model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
            continue;
        const int has = header->sectionSize(column);
        // Short values (dates, sums, kinds, field names) show whole; a longer
        // text may end at the column's edge, as in any grid, and is read
        // whole where it is edited.
        int needs = 0;
        QString widest;
        for (int row = 0; row < view.model()->rowCount() && row < 500; ++row) {
            const QModelIndex index = view.model()->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty() || text.size() > kShortValue || text.contains(QLatin1Char('\n')))
                continue;
            int indent = 0;
            if (tree && column == 0 && tree->rootIsDecorated())
                indent = tree->indentation();
            const QSize cell = CellNeeds(view, index, has - indent);
            int width = cell.width() + indent;
            if (table && table->showGrid())
                width += 1;
            if (Wraps(view) && cell.height() > view.visualRect(index).height())
                faults << Fault(window, view, text, "high", cell.height(), view.visualRect(index).height());
            if (width > needs) {
                needs = width;
                widest = text;
            }
        }
        // A cell coloured by the window keeps its text readable on that colour.
        for (int row = 0; row < view.model()->rowCount() && row < 500; ++row) {
            const QModelIndex index = view.model()->index(row, column);
            const QVariant back = index.data(Qt::BackgroundRole);
            if (!back.canConvert<QBrush>() || index.data(Qt::DisplayRole).toString().trimmed().isEmpty())
                continue;
            const QVariant fore = index.data(Qt::ForegroundRole);
            const QColor ink =
                fore.canConvert<QBrush>() ? fore.value<QBrush>().color() : view.palette().color(QPalette::Text);
            const double contrast = Contrast(ink, back.value<QBrush>().color());
            if (contrast < 4.5) {
                faults << QStringLiteral("%1: \"%2\" in %3 on %4, contrast %5")
                              .arg(ControlPath(window, view), index.data(Qt::DisplayRole).toString().left(40),
                                   ink.name(), back.value<QBrush>().color().name())
                              .arg(contrast, 0, 'f', 1);
                break;
            }
        }
        if (needs <= has)
            continue;
        faults << Fault(window, view, widest, "wide", needs, has);
    }
}

}  // namespace

QStringList ClippedTexts(const QWidget& window)
{
    QStringList faults;
    const auto children = window.findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!child->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            if (label->pixmap().isNull())
                CheckLabel(window, *label, faults);
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            CheckButton(window, *button, faults);
        } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
            CheckComboBox(window, *combo, faults);
        } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
            CheckGroupBox(window, *group, faults);
        } else if (auto* header = qobject_cast<QHeaderView*>(child)) {
            CheckHeader(window, *header, faults);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(child)) {
            CheckCells(window, *view, faults);
        }
    }
    return faults;
}

namespace {

// Whether the text is an amount in the user's currency format, or a range
// of two.
bool IsAmount(const QString& text)
{
    const QLocale locale;
    const QStringList parts = text.split(QStringLiteral(" - "));
    if (parts.size() > 2)
        return false;
    for (const QString& part : parts) {
        QString number = part;
        if (!locale.currencySymbol().isEmpty())
            number.remove(locale.currencySymbol());
        bool ok = false;
        const double value = locale.toDouble(number.trimmed(), &ok);
        if (!ok || locale.toCurrencyString(value) != part)
            return false;
    }
    return true;
}

}  // namespace

QStringList AmountsOutOfView(const QWidget& window)
{
    QStringList faults;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(&window) || !view->model())
            continue;
        const QRect seen = view->viewport()->rect();
        for (int row = 0; row < view->model()->rowCount() && row < 500; ++row)
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                const QModelIndex index = view->model()->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = view->visualRect(index);
                if (cell.isEmpty() || !IsAmount(text))
                    continue;
                const QSize needs = CellNeeds(*view, index, cell.width());
                // The text stands at the cell's left, as far as it needs.
                if (cell.left() < seen.left() || cell.left() + needs.width() - 1 > seen.right() ||
                    needs.width() > cell.width() || needs.height() > cell.height())
                    faults << QStringLiteral("%1: \"%2\" needs %3 x %4 px at %5, the list shows %6 px")
                                  .arg(ControlPath(window, *view), text)
                                  .arg(needs.width())
                                  .arg(needs.height())
                                  .arg(cell.left())
                                  .arg(seen.width());
            }
    }
    return faults;
}

namespace {

// Where a one-line label draws its text, in its parent's coordinates; an
// empty rectangle for a label with no text or with lines that wrap.
QRect DrawnText(const QLabel& label)
{
    if (label.text().trimmed().isEmpty() || label.wordWrap() || !label.pixmap().isNull())
        return QRect();
    const int margin = label.margin();
    const QRect box = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    int width = 0;
    QString shown = label.buddy() ? Shown(label.text()) : label.text();
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label.font());
        doc.setHtml(label.text());
        width = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
        for (const QString& line : shown.split(QLatin1Char('\n')))
            width = std::max(width, QFontMetrics(label.font()).horizontalAdvance(line));
    }
    const QSize text(std::min(width, box.width()), std::min(QFontMetrics(label.font()).height(), box.height()));
    const QRect drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), text, box);
    return drawn.translated(label.pos());
}

}  // namespace

QStringList CrowdedButtons(const QWidget& window)
{
    QStringList faults;
    const auto buttons = window.findChildren<QAbstractButton*>();
    // A text that runs under a button beside it.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window))
            continue;
        const QRect text = DrawnText(*label);
        if (text.isEmpty())
            continue;
        for (QAbstractButton* b : buttons)
            if (b->parentWidget() == label->parentWidget() && b->isVisibleTo(&window) && text.intersects(b->geometry()))
                faults << QStringLiteral("%1: \"%2\" runs under %3")
                              .arg(ControlPath(window, *label), label->text().left(60), ControlPath(window, *b));
    }
    for (QAbstractButton* a : buttons) {
        if (!a->isVisibleTo(&window))
            continue;
        for (QAbstractButton* b : buttons) {
            if (a >= b || b->parentWidget() != a->parentWidget() || !b->isVisibleTo(&window))
                continue;
            if (a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 and %2 overlap").arg(ControlPath(window, *a), ControlPath(window, *b));
        }
    }
    return faults;
}

}  // namespace screens
