/*
 * Shows the inside of the paste panel: a search field, the rows or a text in their place, and a
 * footer of key hints. The state lives in PasteModel and not in the widgets: typing, keys and
 * clicks change the model, and its signals come back to reset the list, scroll to the selection
 * and refill the field. Keys arrive at handleKey() through an event filter. A picked entry and a
 * wish to close leave through the two callbacks given to the constructor. Model and store are held
 * by reference, so both must outlive the view.
 */
#include "pastepanel/PastePanelView.h"

#include "clipboard/ClipboardStore.h"
#include "language/Tr.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/RowCaption.h"
#include "pastepanel/ThumbnailCache.h"
#include "platform/Symbols.h"
#include "theme/SymbolPixmap.h"
#include "theme/Theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 40; // 26 picture + 7 above and below
constexpr int kRowSpacing = 2;

QFont pixelFont(double px, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    // Font sizes here are whole pixels: 10.5 is rounded to 11.
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    return font;
}

QColor secondary(const QPalette& palette)
{
    // Taken from the palette's text colour, so the dimmed shade follows a light or a dark theme.
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    return c;
}

QString kindSymbol(const ClipItem& item)
{
    // There is no default case, so a compiler can warn here when a new kind is added without a
    // symbol.
    switch (item.kind) {
    case ClipItem::Kind::Text: return QStringLiteral("text.alignleft");
    case ClipItem::Kind::Files: return QStringLiteral("doc.on.doc");
    case ClipItem::Kind::Image: return QStringLiteral("photo");
    }
    return {};
}

QWidget* hint(const QString& key, const QString& label, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* cap = new QLabel(key, box);
    cap->setFont(pixelFont(10.5, QFont::DemiBold));
    cap->setContentsMargins(5, 1, 5, 1);
    cap->setObjectName(QStringLiteral("keyCap"));
    cap->setStyleSheet(QStringLiteral("QLabel#keyCap { background: rgba(128,128,128,0.16); border-radius: 4px; }"));
    auto* text = new QLabel(label, box);
    text->setFont(pixelFont(11));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, secondary(pal));
    text->setPalette(pal);
    layout->addWidget(cap);
    layout->addWidget(text);
    // Fixed, so that spare width goes to the footer's stretch and doesn't pull a key apart from
    // its label.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.3);"));
    return line;
}

} // namespace

// The rows of the panel: the model's results, by position.
class ClipListModel : public QAbstractListModel {
public:
    explicit ClipListModel(const PasteModel& model, QObject* parent)
        : QAbstractListModel(parent)
        , m_model(model)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat: a valid parent is itself a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_model.results().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // paint() draws from the ClipItem itself and doesn't read these roles; they give the row a
        // text for Qt and for screen readers.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_model.results().at(index.row()).caption(RowCaption::kMaxChars);
        return {};
    }
    const ClipItem* item(int row) const
    {
        // The pointer leads into the model's results and holds only until they are replaced;
        // showRowMenu() copies the entry for that reason. A row outside the list, -1 included,
        // gives null.
        return row >= 0 && row < rowCount() ? &m_model.results().at(row) : nullptr;
    }
    void reset()
    {
        // The results have already changed when this runs, so nothing stands between the two
        // calls. They only tell the list to drop what it knew about the old rows.
        beginResetModel();
        endResetModel();
    }

private:
    const PasteModel& m_model;
};

namespace {

// Paints a row by hand: the picture from the leading edge, the badge and pin from the trailing
// edge, and the caption in the width left between them. The highlight follows
// PasteModel::selection(), because the list's own selection is switched off.
class ClipRowDelegate : public QStyledItemDelegate {
public:
    ClipRowDelegate(ClipListModel* rows, const PasteModel& model, ClipboardStore& store, ThumbnailCache* thumbnails,
                    QObject* parent)
        : QStyledItemDelegate(parent)
        , m_rows(rows)
        , m_model(model)
        , m_store(store)
        , m_thumbnails(thumbnails)
    {
    }

    // The same height for each row is what setUniformItemSizes(true) on the list relies on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, kRowHeight}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ClipItem* item = m_rows->item(index.row());
        if (!item)
            return;
        const bool selected = index.row() == m_model.selection();
        const QPalette& pal = option.palette;
        const qreal dpr = p->device()->devicePixelRatioF();
        // The spacing is split into 1 above and 1 below, so a row 40 high gets a highlight 38
        // high.
        QRect r = option.rect.adjusted(0, kRowSpacing / 2, 0, -kRowSpacing / 2);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (selected) {
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, Theme::blue().lighter(112));
            gradient.setColorAt(1, Theme::blue());
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 8, 8);
            p->fillPath(path, gradient);
        }
        const QColor fg = selected ? QColor(Qt::white) : pal.color(QPalette::Text);
        const bool rtl = option.direction == Qt::RightToLeft;
        // QRect::right() is the last column inside the rectangle, hence the + 1. In a row 400 wide
        // starting at 0, place(10, 34) begins at 10 left to right and at 399 + 1 - 10 - 34 = 356
        // right to left, which leaves the same 10 free at the other edge.
        auto place = [&](int x, int width) {
            // Positions from the leading edge, mirrored for right to left.
            return rtl ? QRect(r.right() + 1 - x - width, r.top(), width, r.height()) : QRect(r.left() + x, r.top(), width, r.height());
        };
        int x = 10;

        // Leading picture.
        const QRect lead = place(x, 34);
        bool drewPicture = false;
        // An image without a file name, or with a name that fails the check, never gets as far as
        // a path; it is drawn with the symbol for its kind further down.
        if (item->kind == ClipItem::Kind::Image && item->imageFile && ClipItem::isValidImageFile(*item->imageFile)) {
            const QString path = m_store.imagesDir() + QLatin1Char('/') + *item->imageFile;
            // The size is asked for in device pixels: 68 × 52 at a ratio of 2. A null result
            // leaves the symbol in place, and the cache's ready signal, wired to a repaint in the
            // constructor, gives the row another chance to draw the picture.
            const QImage thumb = m_thumbnails->thumbnail(path, QSize(34, 26) * dpr);
            if (!thumb.isNull()) {
                const QRectF frame(lead.left(), lead.center().y() - 13 + 0.5, 34, 26);
                QPainterPath clip;
                clip.addRoundedRect(frame, 5, 5);
                p->setClipPath(clip);
                QSizeF drawn = QSizeF(thumb.size()) / dpr;
                // Expanding fills the frame and lets the clip cut the excess: a square picture is
                // drawn 34 × 34 and loses 4 at the top and 4 at the bottom.
                drawn.scale(frame.size(), Qt::KeepAspectRatioByExpanding);
                const QRectF target(frame.center().x() - drawn.width() / 2, frame.center().y() - drawn.height() / 2,
                                    drawn.width(), drawn.height());
                p->drawImage(target, thumb);
                // The badge, pin and caption lie outside the picture's frame and would vanish if
                // its clip stayed on.
                p->setClipping(false);
                drewPicture = true;
            }
        }
        if (!drewPicture) {
            const QPixmap symbol = Theme::symbolPixmap(kindSymbol(*item), selected ? QColor(Qt::white) : Theme::blue(), 16, dpr);
            // The logical size, since the pixmap's own size counts device pixels and would put the
            // symbol off centre on a scaled screen.
            const QSize logical = symbol.deviceIndependentSize().toSize();
            p->drawPixmap(lead.center().x() - logical.width() / 2 + 1, lead.center().y() - logical.height() / 2 + 1, symbol);
        }
        // The caption starts at 10 + 34 + 10 = 54 from the leading edge, whether a picture or a
        // symbol was drawn.
        x += 34 + 10;

        // Trailing: badge and pin, from the far edge.
        int trailing = 10;
        // Rows 0 to 8 show Ctrl+1 to Ctrl+9, the same rows that handleKey() pastes for those keys;
        // the two must change together.
        if (index.row() <= 8) {
            const QString badge = QStringLiteral("Ctrl+%1").arg(index.row() + 1);
            const QFont font = pixelFont(10.5);
            const int width = QFontMetrics(font).horizontalAdvance(badge) + 2;
            p->setFont(font);
            QColor c = selected ? QColor(255, 255, 255, 204) : secondary(pal);
            p->setPen(c);
            p->drawText(place(r.width() - trailing - width, width), Qt::AlignVCenter | Qt::AlignHCenter, badge);
            trailing += width + 10;
        }
        // From the tenth row on there is no badge, and the pin moves out to the 10 margin in its
        // place.
        if (item->pinned) {
            const QPixmap pin = Theme::symbolPixmap(QStringLiteral("pin.fill"), selected ? QColor(Qt::white) : Theme::orange(), 10, dpr);
            const QRect pinRect = place(r.width() - trailing - 10, 10);
            p->drawPixmap(pinRect.left(), pinRect.center().y() - 5, pin);
            trailing += 10 + 10;
        }

        // Caption, one line, cut at its end in its own direction, beside the
        // picture at the row's leading edge.
        const int captionWidth = std::max(0, r.width() - x - trailing - 4 + 10);
        const QFont font = pixelFont(13);
        p->setFont(font);
        p->setPen(fg);
        const RowCaption::Line caption = RowCaption::fit(*item, font, captionWidth, option.direction);
        // The painter takes the caption's direction, which may differ from the interface's.
        // AlignAbsolute below then stops Qt from swapping left and right for it, so an English
        // caption in an Arabic interface still sits at the row's right edge.
        p->setLayoutDirection(caption.direction);
        p->drawText(place(x, captionWidth), Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                    caption.text);
        p->restore();
    }

private:
    ClipListModel* m_rows;
    const PasteModel& m_model;
    ClipboardStore& m_store;
    ThumbnailCache* m_thumbnails;
};

} // namespace

PastePanelView::PastePanelView(PasteModel& model, ClipboardStore& store, std::function<void(const ClipItem&)> paste,
                               std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_store(store)
    , m_paste(std::move(paste))
    , m_close(std::move(close))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->setSpacing(8);
    auto* glass = new QLabel(this);
    glass->setPixmap(Theme::symbolPixmap(QStringLiteral("magnifyingglass"), secondary(palette()), 16, devicePixelRatioF()));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("pasteSearch"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(Tr::text("Panoda ara…"));
    m_search->setFont(pixelFont(15));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    header->addWidget(glass);
    header->addWidget(m_search, 1);
    layout->addLayout(header);
    layout->addWidget(divider(this));

    // Rows, or the empty state.
    m_stack = new QStackedWidget(this);
    m_rows = new ClipListModel(m_model, this);
    m_thumbnails = new ThumbnailCache(this);
    auto* listHolder = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(listHolder);
    listLayout->setContentsMargins(10, 8, 10, 8);
    m_list = new QListView(listHolder);
    listLayout->addWidget(m_list);
    m_list->setObjectName(QStringLiteral("pasteList"));
    m_list->setModel(m_rows);
    // A view doesn't take ownership of its delegate, so m_list is given as the parent that frees
    // it.
    m_list->setItemDelegate(new ClipRowDelegate(m_rows, m_model, m_store, m_thumbnails, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // Without this a click on a row would take the keyboard away from the search field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::customContextMenuRequested, this, &PastePanelView::showRowMenu);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The selection has to move first, because pasteCurrent() pastes whatever row the model
        // has selected.
        m_model.setSelection(index.row());
        pasteCurrent();
    });
    connect(m_thumbnails, &ThumbnailCache::ready, m_list->viewport(), qOverload<>(&QWidget::update));

    auto* empty = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->setSpacing(8);
    auto* emptySymbol = new QLabel(empty);
    emptySymbol->setPixmap(Theme::symbolPixmap(QStringLiteral("doc.on.clipboard"), Theme::turquoise(), 30, devicePixelRatioF()));
    emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(empty);
    m_emptyText->setObjectName(QStringLiteral("pasteEmpty"));
    m_emptyText->setWordWrap(true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    QPalette pal = m_emptyText->palette();
    pal.setColor(QPalette::WindowText, secondary(pal));
    m_emptyText->setPalette(pal);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptySymbol);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(1);
    // The order fixes the page numbers: 0 is the list and 1 the empty state, as syncResults() and
    // emptyText() expect.
    m_stack->addWidget(listHolder);
    m_stack->addWidget(empty);
    layout->addWidget(m_stack, 1);
    layout->addWidget(divider(this));

    // Footer: all hints when they fit, else the short row.
    auto makeFooter = [this](bool wide) {
        auto* footer = new QWidget(this);
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(12);
        row->addWidget(hint(QStringLiteral("↩"), Tr::text("Yapıştır"), footer));
        if (wide)
            row->addWidget(hint(QStringLiteral("↑↓"), Tr::text("Seç"), footer));
        row->addWidget(hint(QStringLiteral("Ctrl+P"), Tr::text("Sabitle"), footer));
        if (wide)
            row->addWidget(hint(QStringLiteral("⌫"), Tr::text("Sil"), footer));
        row->addSpacing(8);
        row->addStretch(1);
        row->addWidget(hint(QStringLiteral("esc"), Tr::text("Kapat"), footer));
        return footer;
    };
    // Both footers are built once and kept; updateFooter() shows one or the other as the width
    // changes.
    m_wideFooter = makeFooter(true);
    m_narrowFooter = makeFooter(false);
    layout->addWidget(m_wideFooter);
    layout->addWidget(m_narrowFooter);
    m_narrowFooter->hide();

    // textEdited comes from the user's typing and not from setText(), so writing the model's query
    // into the field below doesn't start another search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setQuery(text); });
    connect(&m_model, &PasteModel::queryChanged, this, [this](const QString& query) {
        // While the user types, the two texts are already equal. Setting the text again would
        // throw the cursor to the end in the middle of an edit.
        if (m_search->text() != query)
            m_search->setText(query);
        updateEmptyText();
    });
    connect(&m_model, &PasteModel::resultsChanged, this, &PastePanelView::syncResults);
    connect(&m_model, &PasteModel::selectionChanged, this, &PastePanelView::syncSelection);
    // The controller raises the token at each show, also when the panel is already up and no show
    // event would come to move the keyboard here.
    connect(&m_model, &PasteModel::focusTokenChanged, this, [this] {
        m_thumbnails->forgetFailures(); // each show looks at the image files afresh
        m_search->setFocus(Qt::OtherFocusReason);
    });
    // On the field, the filter sees a key before QLineEdit acts on it; on the view itself, it
    // catches keys that arrive while the field doesn't have the keyboard.
    m_search->installEventFilter(this);
    installEventFilter(this);
    // The model can hold a query and rows from before this view existed, and no signal will repeat
    // them, so both are fetched once here.
    m_search->setText(m_model.query());
    syncResults();
}

QString PastePanelView::emptyText() const
{
    // The label is filled even while its page is hidden, so the page decides whether there is a
    // text to report.
    return m_stack->currentIndex() == 0 ? QString() : m_emptyText->text();
}

bool PastePanelView::wideFooter() const
{
    // isHidden() reads the footer's own flag; isVisible() would also be false whenever the panel
    // around it isn't shown.
    return !m_wideFooter->isHidden();
}

void PastePanelView::syncResults()
{
    // The reset comes first, so that the list has let go of its old rows before syncSelection()
    // asks it to scroll to a new one.
    m_rows->reset();
    m_stack->setCurrentIndex(m_model.results().isEmpty() ? 1 : 0);
    updateEmptyText();
    // Called directly because a search that leaves the selection on the same row number sends no
    // selectionChanged.
    syncSelection();
}

void PastePanelView::updateEmptyText()
{
    m_emptyText->setText(m_model.query().isEmpty() ? Tr::text("Pano geçmişi boş. Bir şey kopyaladığında burada görünür.")
                                                   : Tr::text("Eşleşen öğe yok."));
}

void PastePanelView::syncSelection()
{
    // The list doesn't know which row is highlighted, so the whole viewport is repainted to cover
    // both the row left and the row reached.
    m_list->viewport()->update();
    const int row = m_model.selection();
    if (row >= 0 && row < m_rows->rowCount())
        m_list->scrollTo(m_rows->index(row), QAbstractItemView::EnsureVisible);
}

void PastePanelView::pasteCurrent()
{
    if (const ClipItem* item = m_model.current()) {
        // current() points into the model's results, which may be replaced while the callback
        // runs; the copy stays whole.
        const ClipItem chosen = *item;
        if (m_paste)
            m_paste(chosen);
    }
}

// Returns true when the key is used up. False hands it on to the search field, so a plain P is
// typed and Backspace erases a character while there is a query.
bool PastePanelView::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool command = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Down:
        m_model.move(+1);
        return true;
    case Qt::Key_Up:
        m_model.move(-1);
        return true;
    case Qt::Key_Escape:
        if (m_close)
            m_close();
        return true;
    case Qt::Key_P:
        if (command && m_model.current()) {
            m_store.togglePin(*m_model.current());
            // The rows are a snapshot, so a new search is needed to show the changed pin. The
            // selection is a row number and doesn't follow the entry if the search now puts it
            // elsewhere.
            m_model.refresh();
            return true;
        }
        return false;
    case Qt::Key_Backspace:
        // Without Ctrl, Backspace deletes an entry only when the query is empty and there is
        // nothing to erase. If the last of 3 rows goes, setResults() moves the selection from row
        // 2 to row 1.
        if ((m_model.query().isEmpty() || command) && m_model.current()) {
            m_store.deleteItem(*m_model.current());
            m_model.refresh();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no rows this does nothing, but the key still counts as used.
        pasteCurrent();
        return true;
    default:
        break;
    }
    if (command && key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Ctrl+3 gives row 2. A number past the last row changes nothing and falls through to
        // false.
        const int row = key - Qt::Key_1;
        if (row < m_model.results().size()) {
            m_model.setSelection(row);
            pasteCurrent();
            return true;
        }
    }
    return false;
}

bool PastePanelView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Our keys win over the search field's own shortcuts (Ctrl+Backspace…).
            const int k = key->key();
            const bool ours = k == Qt::Key_Escape || k == Qt::Key_Up || k == Qt::Key_Down
                || ((key->modifiers() & Qt::ControlModifier)
                    && (k == Qt::Key_P || k == Qt::Key_Backspace || (k >= Qt::Key_1 && k <= Qt::Key_9)));
            // Accepting makes Qt deliver the key as an ordinary KeyPress instead of running a
            // shortcut. The key is acted on only when that second event comes, so one press has
            // one effect.
            if (ours)
                event->accept();
            return false;
        }
        if (handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PastePanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateFooter();
}

void PastePanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateFooter();
    m_search->setFocus(Qt::OtherFocusReason);
}

void PastePanelView::updateFooter()
{
    // The size hint is valid for a hidden footer too, so the wide row can return when the panel
    // grows. An exact fit counts as wide.
    const bool wide = m_wideFooter->sizeHint().width() <= width();
    m_wideFooter->setVisible(wide);
    m_narrowFooter->setVisible(!wide);
}

void PastePanelView::showRowMenu(const QPoint& pos)
{
    const QModelIndex index = m_list->indexAt(pos);
    // Below the last row indexAt() gives an invalid index, whose row is -1; item() then returns
    // null and no menu opens.
    const ClipItem* row = m_rows->item(index.row());
    if (!row)
        return;
    // exec() runs an event loop in which the results can change. The copy keeps the actions on the
    // entry that was clicked, not on one that has since moved into its row.
    const ClipItem item = *row;
    QMenu menu(this);
    menu.addAction(item.pinned ? Tr::text("Sabitlemeyi Kaldır") : Tr::text("Sabitle"), this,
                   [this, item] { m_store.togglePin(item); });
    menu.addAction(Tr::text("Sil"), this, [this, item] { m_store.deleteItem(item); });
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}
