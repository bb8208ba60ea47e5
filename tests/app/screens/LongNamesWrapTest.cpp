// Captions and collection names as long as their columns hold, with spaces
// and as one long word: they wrap (inside the word where they must), and
// every control of the item form, the collections browser and the New Item
// dialog stays where the collector can reach it, within the window and the
// screen, as the X server shows them.
#include "Clipping.h"
#include "OnScreen.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "data/CaptionQueries.h"
#include "itemform/uscItemForm.h"

#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace screens {
namespace {

// Every control of the page (boxes, lists, links, buttons) and every field
// label ("l_..."), in every frame: its rectangle in the view once the frame
// is scrolled up or down to it (never sideways), and whether it lies inside
// its frame and the frames around it. A frame that cannot scroll is not
// scrolled.
const char* const kControls = R"JS((function () {
  var out = [];
  function walk(w, path, ox, oy, clip) {
    var d = w.document;
    if (!d || !d.body) return;
    var e = d.documentElement;
    var view = { l: ox, t: oy, r: ox + e.clientWidth, b: oy + e.clientHeight };
    var inner = { l: Math.max(clip.l, view.l), t: Math.max(clip.t, view.t),
                  r: Math.min(clip.r, view.r), b: Math.min(clip.b, view.b) };
    if (d.body.tagName !== 'FRAMESET') {
      var fe = w.frameElement;
      var scrolls = !(fe && fe.getAttribute('scrolling') === 'no');
      var all = d.querySelectorAll('input, select, textarea, button, a[href], [id^="l_"]');
      for (var i = 0; i < all.length; ++i) {
        var el = all[i];
        if (!el.getClientRects().length || w.getComputedStyle(el).visibility === 'hidden') continue;
        if (scrolls) {
          var top = el.getBoundingClientRect().top + w.scrollY;
          w.scrollTo(0, Math.max(0, top - 4));
        }
        var r = el.getBoundingClientRect();
        var name = el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') +
                   (el.id ? '' : ' "' + el.textContent.trim().slice(0, 24) + '"');
        var at = { l: ox + r.left, t: oy + r.top, r: ox + r.right, b: oy + r.bottom };
        out.push({ frame: path, name: name, l: at.l, t: at.t, r: at.r, b: at.b,
                   inside: at.l >= inner.l - 0.5 && at.t >= inner.t - 0.5 && at.r <= inner.r + 0.5 && at.b <= inner.b + 0.5 });
      }
      if (scrolls) w.scrollTo(0, 0);
    }
    for (var k = 0; k < w.frames.length; ++k) {
      var f = w.frames[k].frameElement, fr = f.getBoundingClientRect();
      walk(w.frames[k], path === '' ? String(k) : path + '.' + k,
           ox + fr.left + f.clientLeft, oy + fr.top + f.clientTop, inner);
    }
  }
  var e = document.documentElement;
  walk(window, '', 0, 0, { l: 0, t: 0, r: e.clientWidth, b: e.clientHeight });
  return JSON.stringify(out);
})())JS";

// The page's controls that the collector cannot reach: outside their frame
// (the frame needs sideways scrolling, or one that cannot scroll cuts them
// off), outside the window, or outside the screen, as the X server shows
// the view. One line each.
QStringList OutOfReach(platform::html::PageView& view, const QWidget& window, const QRect& screen)
{
    QStringList faults;
    const QRect shown = OnScreen(view);
    const QRect windowShown = WindowOnScreen(window);
    if (shown.isEmpty() || windowShown.isEmpty())
        return {QStringLiteral("the view is not on the screen")};
    const QString json = view.Evaluate(QString(), QLatin1String(kControls), kWait).toString();
    const QJsonArray controls = QJsonDocument::fromJson(json.toUtf8()).array();
    if (controls.isEmpty())
        return {QStringLiteral("no controls on the page")};
    for (const QJsonValue& value : controls) {
        const QJsonObject c = value.toObject();
        const QRectF place(QPointF(c[QLatin1String("l")].toDouble(), c[QLatin1String("t")].toDouble()),
                           QPointF(c[QLatin1String("r")].toDouble(), c[QLatin1String("b")].toDouble()));
        const QRect onScreen = place.translated(shown.topLeft()).toAlignedRect().adjusted(1, 1, -1, -1);
        const QString name = QStringLiteral("frame %1 %2 at %3,%4 to %5,%6")
                                 .arg(c[QLatin1String("frame")].toString(), c[QLatin1String("name")].toString())
                                 .arg(onScreen.left())
                                 .arg(onScreen.top())
                                 .arg(onScreen.right())
                                 .arg(onScreen.bottom());
        if (!c[QLatin1String("inside")].toBool())
            faults << name + QStringLiteral(": outside its frame");
        else if (!windowShown.contains(onScreen))
            faults << name + QStringLiteral(": outside the window");
        else if (!screen.contains(onScreen))
            faults << name + QStringLiteral(": outside the screen");
    }
    return faults;
}

// A text of 50 characters, the most a caption or a collection name holds:
// words, or one long word.
QString Full(const QString& start, bool spaces)
{
    QString text = start + (spaces ? QStringLiteral(" Great Western Railway Swindon Works Collection")
                                   : QStringLiteral("GreatWesternRailwaySwindonWorksCollection"));
    while (text.size() < 50)
        text += QLatin1Char('W');
    return text.left(50);
}

// The lines of text a label shows in its window: bands of rows of the
// window's picture holding ink (pixels far from the paper, the picture's
// commonest colour), separated by rows holding none; and whether ink
// touches the label's left, top or bottom edge, where a text too long for
// it is cut.
struct Ink {
    int lines = 0;
    bool atEdge = false;
};
Ink InkOf(QWidget& window, const QWidget& label)
{
    const QImage picture = window.grab(QRect(label.mapTo(&window, QPoint()), label.size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb paper = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(paper))
            paper = it.key();
    const int paperLightness = QColor(paper).lightness();
    Ink ink;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool any = false;
        for (int x = 0; x < picture.width(); ++x)
            if (std::abs(picture.pixelColor(x, y).lightness() - paperLightness) > 80) {
                any = true;
                if (x == 0 || y == 0 || y == picture.height() - 1)
                    ink.atEdge = true;
            }
        if (any && !inLine)
            ++ink.lines;
        inLine = any;
    }
    return ink;
}

class LongNamesWrapTest : public ProgramFixture {
protected:
    // A model inventory whose every caption is 50 characters long, holding
    // one item whose texts are as long as their columns.
    qint64 AddCollectionWithFullCaptions(const QString& name, bool spaces)
    {
        const qint64 id = AddCollection(4, name);
        std::vector<std::pair<qint32, QString>> rows;
        for (auto rs = CaptionQueries::RowsByField(Db(), static_cast<qint32>(id)); !rs.Eof(); rs.MoveNext())
            rows.emplace_back(rs.Field(0).toInt(), rs.Field(1).toString());
        for (const auto& [row, field] : rows)
            CaptionQueries::Rename(Db(), row, Full(field, spaces));
        AddFullItem(id);
        return id;
    }
    // Opens the collection from its card and waits until the item form
    // shows the item with the collection's captions.
    uscItemForm& OpenOnItemForm(frmMain& main, qint64 id, const QString& titleCaption)
    {
        main.PressModeButton(frmMain::Inventory);
        ChooseCard(main, id);
        uscItemForm& form = *Child<uscItemForm>(main, "uscItemForm1");
        const auto text = [&](const char* element) {
            auto doc = form.DetailDocument();
            auto el = doc ? doc->ElementById(QLatin1String(element)) : nullptr;
            return el ? (QLatin1String(element).startsWith(QLatin1String("f_")) ? el->Value() : el->InnerText())
                      : QString();
        };
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return text("f_title") == FullName(QStringLiteral("Title")) && text("l_title") == titleCaption; },
            kWait))
            << "the item form never showed the item with its captions: \"" << text("l_title").toStdString() << "\"";
        form.ItemView()->WaitUntilShown(kWait);
        return form;
    }
};

// The collections browser with a card whose name is one word of 50
// characters, and the item form of collections whose captions are all 50
// characters, with spaces and without: no control outside its frame, the
// window or the screen.
TEST_F(LongNamesWrapTest, EveryControlOfThePagesStaysInViewWithFullLengthNamesAndCaptions)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        const QRect screenArea(0, 0, screen.width, screen.height);
        // Fifty capital Ws: the widest name of one word the column holds.
        const QString word(50, QLatin1Char('W'));
        const qint64 oneWord = AddCollectionWithFullCaptions(word, false);
        const qint64 words = AddCollectionWithFullCaptions(Full(QStringLiteral("Collection"), true), true);

        main->PressModeButton(frmMain::Inventory);
        auto* cards = Child<platform::html::PageView>(*Child<uscCollections>(*main, "uscCollections1"), "WebBrowser1");
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                auto doc = cards->Model()->DocumentAt(QStringLiteral("2"));
                return doc && doc->ElementById(QStringLiteral("mainbody")) &&
                       doc->ElementById(QStringLiteral("mainbody"))->InnerText().contains(word);
            },
            kWait))
            << "the collections browser never showed the card";
        cards->WaitUntilShown(kWait);
        EXPECT_EQ(OutOfReach(*cards, *main, screenArea).join(QLatin1Char('\n')).toStdString(), "")
            << "collections browser";

        for (const auto& [id, spaces] : {std::pair{oneWord, false}, std::pair{words, true}}) {
            SCOPED_TRACE(spaces ? "captions of words" : "captions of one word");
            uscItemForm& form = OpenOnItemForm(*main, id, Full(QStringLiteral("Title"), spaces) + QLatin1Char(':'));
            EXPECT_EQ(OutOfReach(*form.ItemView(), *main, screenArea).join(QLatin1Char('\n')).toStdString(), "")
                << "item form";
        }
        Stop();
    }
}

// The New Item dialog of collections whose captions are 50 characters, with
// spaces and without: each label shows its caption whole on as many lines
// as it needs, beside its box and over none, and the dialog with all its
// controls lies on the screen.
TEST_F(LongNamesWrapTest, TheNewItemDialogShowsFullLengthCaptionsWholeOnTheScreen)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        const QRect screenArea(0, 0, screen.width, screen.height);
        const qint64 collections[] = {AddCollectionWithFullCaptions(Full(QStringLiteral("Word"), true), false),
                                      AddCollectionWithFullCaptions(Full(QStringLiteral("Words"), true), true)};
        for (bool spaces : {false, true}) {
            SCOPED_TRACE(spaces ? "captions of words" : "captions of one word");
            const qint64 id = collections[spaces ? 1 : 0];
            OpenOnItemForm(*main, id, Full(QStringLiteral("Title"), spaces) + QLatin1Char(':'));
            bool looked = false;
            WindowProbe probe([&](const QWidget& shown) {
                if (shown.objectName() != QLatin1String("frmNewItem"))
                    return;
                looked = true;
                QWidget& dialog = const_cast<QWidget&>(shown);
                const QRect place = SettledOnScreen(dialog);
                ASSERT_FALSE(place.isEmpty()) << "the dialog never settled on the screen";
                EXPECT_TRUE(screenArea.contains(place))
                    << "dialog at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
                EXPECT_EQ(ClippedTexts(dialog).join(QLatin1Char('\n')).toStdString(), "");
                const QList<QWidget*> controls = dialog.findChildren<QWidget*>();
                for (QWidget* control : controls) {
                    if (!control->isVisibleTo(&dialog) || control->parentWidget()->inherits("QComboBox"))
                        continue;
                    const QRect at(control->mapTo(&dialog, QPoint()), control->size());
                    EXPECT_TRUE(dialog.rect().contains(at)) << control->objectName().toStdString() << " outside";
                }
                const std::pair<const char*, const char*> rows[] = {
                    {"lblTitle", "txtTitle"}, {"lblCategory", "cmbCategory"}, {"lblSubCategory", "cmbSubCategory"}};
                const QString field[] = {QStringLiteral("Title"), QStringLiteral("Category"),
                                         QStringLiteral("SubCategory")};
                int i = 0;
                for (const auto& [labelName, boxName] : rows) {
                    auto* label = Child<QLabel>(dialog, labelName);
                    EXPECT_EQ(label->text().toStdString(), Full(field[i++], spaces).toStdString());
                    const QRect labelAt(label->mapTo(&dialog, QPoint()), label->size());
                    for (const char* other : {"txtTitle", "cmbCategory", "cmbSubCategory", "lblTitle", "lblCategory",
                                              "lblSubCategory", "cmdOK", "cmdClose"}) {
                        auto* w = Child<QWidget>(dialog, other);
                        if (w == label)
                            continue;
                        EXPECT_FALSE(labelAt.intersects(QRect(w->mapTo(&dialog, QPoint()), w->size())))
                            << labelName << " lies over " << other;
                    }
                    auto* box = Child<QWidget>(dialog, boxName);
                    EXPECT_LT(labelAt.right(), box->mapTo(&dialog, QPoint()).x()) << labelName;
                    // Drawn whole: several lines, none cut at the label's edge.
                    const Ink ink = InkOf(dialog, *label);
                    EXPECT_GE(ink.lines, 2) << labelName << " drawn on one line";
                    EXPECT_FALSE(ink.atEdge) << labelName << " cut at its edge";
                }
            });
            main->ActiveBar1_Click(QStringLiteral("btnAdd"));
            EXPECT_TRUE(looked) << "the New Item dialog did not open";
        }
        Stop();
    }
}

}  // namespace
}  // namespace screens
