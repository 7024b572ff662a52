/*
 * Picks a language code, looks up Turkish source texts in a static translation table and
 * substitutes arguments into the result. A text runs from f() through t() to dil(), which prefers
 * the forced code and otherwise asks the host's callback and reduces its first entry with
 * dilSec(). Turkish has no column, because the key itself is the Turkish text, so a failed lookup
 * still yields readable Turkish. Column numbers come from diller(), so its order and the order of
 * the strings in each row must stay in step. The two globals hold the host's choices and carry no
 * lock, so setters and lookups must not run at the same time on different threads.
 */
#include "plvortak/PLVMetin.h"

using namespace Qt::Literals::StringLiterals;

namespace PLVMetin {

namespace {

// The forced code as the host gave it. dil() returns it without passing it through dilSec(), so it
// has to be an exact code: "zh-Hans" finds its column, while "zh" would match none and t() would
// answer in Turkish.
QString g_zorla;
// Empty until a host installs a provider. dil() tests it before the call, because calling an empty
// std::function throws std::bad_function_call.
std::function<QStringList()> g_yerellestirmeler;

// One row of the table in source form: ceviriler[n] is the text for diller()[n]. The compiler does
// not check the length of a row; if one is short, t() returns the key for the columns it lacks.
struct Satir {
    QString anahtar;
    QStringList ceviriler;
};

// Turkish key, then en, ru, de, ar, ko, ja, zh-Hans.
const QList<Satir>& satirlar()
{
    // Built once, at the first call. A key must equal the text at its call site character for
    // character, punctuation included, or the lookup misses. A translation must keep the "%@" of
    // its key, since doldur() finds the place for the value by it, but may move it: "%@ boş"
    // becomes "свободно %@".
    static const QList<Satir> list = {
        {u"Garbio ile Birleştir"_s,
         {u"Merge with Garbio"_s,
          u"Объединить в Garbio"_s,
          u"Mit Garbio zusammenfügen"_s,
          u"دمج باستخدام Garbio"_s,
          u"Garbio로 병합"_s,
          u"Garbio で結合"_s,
          u"用 Garbio 合并"_s}},
        {u"Garbio ile Sıkıştır"_s,
         {u"Compress with Garbio"_s,
          u"Сжать в Garbio"_s,
          u"Mit Garbio komprimieren"_s,
          u"ضغط باستخدام Garbio"_s,
          u"Garbio로 압축"_s,
          u"Garbio で圧縮"_s,
          u"用 Garbio 压缩"_s}},
        {u"Garbio ile OCR (aranabilir yap)"_s,
         {u"OCR with Garbio (make searchable)"_s,
          u"OCR в Garbio (сделать доступным для поиска)"_s,
          u"OCR mit Garbio (durchsuchbar machen)"_s,
          u"التعرف الضوئي باستخدام Garbio (قابل للبحث)"_s,
          u"Garbio로 OCR (검색 가능하게)"_s,
          u"Garbio で OCR(検索可能に)"_s,
          u"用 Garbio OCR(可搜索)"_s}},
        {u"Garbio'da PDF Yap"_s,
         {u"Make PDF in Garbio"_s,
          u"Создать PDF в Garbio"_s,
          u"In Garbio als PDF"_s,
          u"إنشاء PDF في Garbio"_s,
          u"Garbio에서 PDF 만들기"_s,
          u"Garbio で PDF にする"_s,
          u"在 Garbio 中生成 PDF"_s}},
        {u"Zunta'da Aç"_s,
         {u"Open in Zunta"_s,
          u"Открыть в Zunta"_s,
          u"In Zunta öffnen"_s,
          u"فتح في Zunta"_s,
          u"Zunta에서 열기"_s,
          u"Zunta で開く"_s,
          u"在 Zunta 中打开"_s}},
        {u"Rusco ile Düzenle"_s,
         {u"Organize with Rusco"_s,
          u"Упорядочить в Rusco"_s,
          u"Mit Rusco ordnen"_s,
          u"تنظيم باستخدام Rusco"_s,
          u"Rusco로 정리"_s,
          u"Rusco で整理"_s,
          u"用 Rusco 整理"_s}},
        {u"Rusco'da Benzerlerini Bul"_s,
         {u"Find Similar in Rusco"_s,
          u"Найти похожие в Rusco"_s,
          u"Ähnliche in Rusco finden"_s,
          u"البحث عن المتشابهة في Rusco"_s,
          u"Rusco에서 비슷한 사진 찾기"_s,
          u"Rusco で類似写真を探す"_s,
          u"在 Rusco 中查找相似照片"_s}},
        {u"Fennio ile Boyut Analizi"_s,
         {u"Analyze Size with Fennio"_s,
          u"Анализ размера в Fennio"_s,
          u"Größe mit Fennio analysieren"_s,
          u"تحليل الحجم باستخدام Fennio"_s,
          u"Fennio로 크기 분석"_s,
          u"Fennio でサイズ分析"_s,
          u"用 Fennio 分析大小"_s}},
        {u"Pirale'da Göster"_s,
         {u"Show in Pirale"_s,
          u"Показать в Pirale"_s,
          u"In Pirale zeigen"_s,
          u"إظهار في Pirale"_s,
          u"Pirale에서 보기"_s,
          u"Pirale で表示"_s,
          u"在 Pirale 中显示"_s}},
        {u"Kapat"_s,
         {u"Close"_s,
          u"Закрыть"_s,
          u"Schließen"_s,
          u"إغلاق"_s,
          u"닫기"_s,
          u"閉じる"_s,
          u"关闭"_s}},
        {u"%@ kurulu değil"_s,
         {u"%@ isn't installed"_s,
          u"%@ не установлено"_s,
          u"%@ ist nicht installiert"_s,
          u"%@ غير مثبّت"_s,
          u"%@이(가) 설치되지 않음"_s,
          u"%@ はインストールされていません"_s,
          u"未安装 %@"_s}},
        {u"Ücretsizdir; kurduktan sonra bu bağlantı kendiliğinden çalışır."_s,
         {u"It's free; once installed, this link works automatically."_s,
          u"Это бесплатно; после установки связь заработает сама."_s,
          u"Kostenlos; nach der Installation funktioniert diese Verbindung automatisch."_s,
          u"إنه مجاني؛ بعد التثبيت يعمل هذا الربط تلقائيًا."_s,
          u"무료이며, 설치하면 이 연결이 자동으로 작동합니다."_s,
          u"無料です。インストールすればこの連携は自動で動きます。"_s,
          u"免费;安装后此联动会自动生效。"_s}},
        {u"%@ sayfasından indir"_s,
         {u"Download from the %@ page"_s,
          u"Скачать со страницы %@"_s,
          u"Von der %@-Seite laden"_s,
          u"التنزيل من صفحة %@"_s,
          u"%@ 페이지에서 다운로드"_s,
          u"%@ のページからダウンロード"_s,
          u"从 %@ 页面下载"_s}},
        {u"Obrelo ile Kaydı Başlat"_s,
         {u"Start Recording with Obrelo"_s,
          u"Начать запись в Obrelo"_s,
          u"Aufnahme mit Obrelo starten"_s,
          u"بدء التسجيل باستخدام Obrelo"_s,
          u"Obrelo로 녹화 시작"_s,
          u"Obrelo で収録開始"_s,
          u"用 Obrelo 开始录制"_s}},
        {u"Obrelo Kaydını Durdur"_s,
         {u"Stop Obrelo Recording"_s,
          u"Остановить запись Obrelo"_s,
          u"Obrelo-Aufnahme stoppen"_s,
          u"إيقاف تسجيل Obrelo"_s,
          u"Obrelo 녹화 중지"_s,
          u"Obrelo の収録を停止"_s,
          u"停止 Obrelo 录制"_s}},
        {u"Tarvo ile Küçült (WhatsApp)"_s,
         {u"Shrink with Tarvo (WhatsApp)"_s,
          u"Уменьшить в Tarvo (WhatsApp)"_s,
          u"Mit Tarvo verkleinern (WhatsApp)"_s,
          u"تصغير باستخدام Tarvo (واتساب)"_s,
          u"Tarvo로 줄이기 (WhatsApp)"_s,
          u"Tarvo で縮小(WhatsApp)"_s,
          u"用 Tarvo 缩小(WhatsApp)"_s}},
        {u"Tarvo ile Sıkıştır"_s,
         {u"Compress with Tarvo"_s,
          u"Сжать в Tarvo"_s,
          u"Mit Tarvo komprimieren"_s,
          u"ضغط باستخدام Tarvo"_s,
          u"Tarvo로 압축"_s,
          u"Tarvo で圧縮"_s,
          u"用 Tarvo 压缩"_s}},
        {u"Tarvo ile Dönüştür"_s,
         {u"Convert with Tarvo"_s,
          u"Конвертировать в Tarvo"_s,
          u"Mit Tarvo umwandeln"_s,
          u"تحويل باستخدام Tarvo"_s,
          u"Tarvo로 변환"_s,
          u"Tarvo で変換"_s,
          u"用 Tarvo 转换"_s}},
        {u"Tarvo: videoyu dönüştürür ve WhatsApp'a sığacak kadar küçültür."_s,
         {u"Tarvo: converts videos and shrinks them to fit WhatsApp."_s,
          u"Tarvo: конвертирует видео и уменьшает его для WhatsApp."_s,
          u"Tarvo: wandelt Videos um und verkleinert sie passend für WhatsApp."_s,
          u"Tarvo: يحوّل الفيديو ويصغّره ليناسب واتساب."_s,
          u"Tarvo: 동영상을 변환하고 WhatsApp에 맞게 줄입니다."_s,
          u"Tarvo:動画を変換し、WhatsApp に収まるサイズに縮小します。"_s,
          u"Tarvo:转换视频并压缩到适合 WhatsApp 的大小。"_s}},
        {u"Dorsio: başka bir bilgisayara uzaktan bağlan ve yönet."_s,
         {u"Dorsio: connect to and control another computer remotely."_s,
          u"Dorsio: удалённое подключение к другому компьютеру и управление им."_s,
          u"Dorsio: verbinde dich aus der Ferne mit einem anderen Computer und steuere ihn."_s,
          u"Dorsio: اتصل بحاسوب آخر عن بُعد وتحكّم به."_s,
          u"Dorsio: 다른 컴퓨터에 원격으로 연결해 제어합니다."_s,
          u"Dorsio:別のコンピュータにリモート接続して操作します。"_s,
          u"Dorsio:远程连接并控制另一台电脑。"_s}},
        {u"Birlikte Çalış"_s,
         {u"Works With"_s,
          u"Работает вместе"_s,
          u"Zusammenarbeit"_s,
          u"يعمل مع"_s,
          u"함께 작동"_s,
          u"連携"_s,
          u"协同工作"_s}},
        {u"Disk dolmak üzere"_s,
         {u"Disk almost full"_s,
          u"Диск почти заполнен"_s,
          u"Festplatte fast voll"_s,
          u"القرص شبه ممتلئ"_s,
          u"디스크가 거의 가득 참"_s,
          u"ディスクの空きが残りわずか"_s,
          u"磁盘即将用满"_s}},
        {u"%@ boş"_s,
         {u"%@ free"_s,
          u"свободно %@"_s,
          u"%@ frei"_s,
          u"%@ متاح"_s,
          u"%@ 남음"_s,
          u"空き %@"_s,
          u"剩余 %@"_s}},
        {u"Fennio ile Temizle"_s,
         {u"Clean Up with Fennio"_s,
          u"Очистить в Fennio"_s,
          u"Mit Fennio aufräumen"_s,
          u"تنظيف باستخدام Fennio"_s,
          u"Fennio로 정리"_s,
          u"Fennio でクリーンアップ"_s,
          u"用 Fennio 清理"_s}},
        {u"Fennio disk uyarısı"_s,
         {u"Fennio disk alert"_s,
          u"Предупреждение о диске Fennio"_s,
          u"Fennio-Speicherwarnung"_s,
          u"تنبيه القرص من Fennio"_s,
          u"Fennio 디스크 경고"_s,
          u"Fennio ディスク警告"_s,
          u"Fennio 磁盘提醒"_s}},
        {u"%@ güncellenmeli"_s,
         {u"%@ needs an update"_s,
          u"Нужно обновить %@"_s,
          u"%@ muss aktualisiert werden"_s,
          u"يجب تحديث %@"_s,
          u"%@ 업데이트 필요"_s,
          u"%@ のアップデートが必要です"_s,
          u"%@ 需要更新"_s}},
        {u"Bu bağlantı için %@ uygulamasının yeni sürümü gerekir. Güncelleme ücretsizdir; uygulamayı açınca kendisi önerir."_s,
         {u"This link works with the latest %@. The update is free; the app offers it when you open it."_s,
          u"Эта связь работает с новой версией %@. Обновление бесплатно — приложение предложит его при запуске."_s,
          u"Diese Verbindung funktioniert mit der neuen Version von %@. Das Update ist kostenlos; die App bietet es beim Öffnen an."_s,
          u"يعمل هذا الربط مع الإصدار الجديد من %@. التحديث مجاني؛ يعرضه التطبيق عند فتحه."_s,
          u"이 연결은 최신 %@에서 작동합니다. 업데이트는 무료이며 앱을 열면 안내합니다."_s,
          u"この連携は最新の %@ で動作します。アップデートは無料で、アプリを開くと案内されます。"_s,
          u"此联动需要新版 %@。更新免费,打开应用时会自动提示。"_s}},
        {u"%@ uygulamasını aç ve güncelle"_s,
         {u"Open %@ and update"_s,
          u"Открыть %@ и обновить"_s,
          u"%@ öffnen und aktualisieren"_s,
          u"افتح %@ وحدّثه"_s,
          u"%@ 열고 업데이트"_s,
          u"%@ を開いてアップデート"_s,
          u"打开 %@ 并更新"_s}},
        {u"Pirale: iki panelli, hızlı dosya yöneticisi."_s,
         {u"Pirale: a fast, dual-pane file manager."_s,
          u"Pirale: быстрый двухпанельный файловый менеджер."_s,
          u"Pirale: ein schneller Dateimanager mit zwei Bereichen."_s,
          u"Pirale: مدير ملفات سريع بلوحتين."_s,
          u"Pirale: 빠른 2단 파일 관리자."_s,
          u"Pirale:高速な 2 ペインのファイルマネージャ。"_s,
          u"Pirale:快速的双栏文件管理器。"_s}},
        {u"Quillo: menü çubuğunda pano geçmişi, ekran görüntüsü ve dosya rafı."_s,
         {u"Quillo: clipboard history, screenshots and a file shelf in the menu bar."_s,
          u"Quillo: история буфера, снимки экрана и полка файлов в строке меню."_s,
          u"Quillo: Zwischenablage-Verlauf, Bildschirmfotos und Ablage in der Menüleiste."_s,
          u"Quillo: سجل الحافظة ولقطات الشاشة ورف الملفات في شريط القوائم."_s,
          u"Quillo: 메뉴 막대의 클립보드 기록, 스크린샷, 파일 선반."_s,
          u"Quillo:メニューバーのクリップボード履歴、スクリーンショット、ファイル棚。"_s,
          u"Quillo:菜单栏中的剪贴板历史、截图和文件架。"_s}},
        {u"Zunta: resim ve videolar için hızlı görüntüleyici."_s,
         {u"Zunta: a fast viewer for images and videos."_s,
          u"Zunta: быстрый просмотрщик фото и видео."_s,
          u"Zunta: ein schneller Betrachter für Bilder und Videos."_s,
          u"Zunta: عارض سريع للصور ومقاطع الفيديو."_s,
          u"Zunta: 이미지와 동영상을 위한 빠른 뷰어."_s,
          u"Zunta:画像と動画のための高速ビューア。"_s,
          u"Zunta:快速的图片和视频查看器。"_s}},
        {u"Mossola: MacBook çentiğini canlı bir panele çevirir."_s,
         {u"Mossola: turns the MacBook notch into a live panel."_s,
          u"Mossola: превращает вырез MacBook в живую панель."_s,
          u"Mossola: macht die MacBook-Notch zu einem Live-Bereich."_s,
          u"Mossola: تحوّل نتوء MacBook إلى لوحة حيّة."_s,
          u"Mossola: MacBook 노치를 실시간 패널로 바꿉니다."_s,
          u"Mossola:MacBook のノッチをライブパネルに変えます。"_s,
          u"Mossola:把 MacBook 刘海变成实时面板。"_s}},
        {u"Garbio: PDF birleştir, sıkıştır, OCR, imza."_s,
         {u"Garbio: merge, compress, OCR and sign PDFs."_s,
          u"Garbio: объединение, сжатие, OCR и подпись PDF."_s,
          u"Garbio: PDFs zusammenfügen, komprimieren, OCR, unterschreiben."_s,
          u"Garbio: دمج ملفات PDF وضغطها والتعرف الضوئي والتوقيع."_s,
          u"Garbio: PDF 병합, 압축, OCR, 서명."_s,
          u"Garbio:PDF の結合・圧縮・OCR・署名。"_s,
          u"Garbio:PDF 合并、压缩、OCR、签名。"_s}},
        {u"Rusco: fotoğraf arşivini tarihe göre düzenler, kopyaları ve benzerleri bulur."_s,
         {u"Rusco: organizes your photo archive by date and finds duplicates and look-alikes."_s,
          u"Rusco: упорядочивает фотоархив по датам, находит дубликаты и похожие снимки."_s,
          u"Rusco: ordnet dein Fotoarchiv nach Datum und findet Duplikate und Ähnliche."_s,
          u"Rusco: ينظّم أرشيف الصور حسب التاريخ ويجد النسخ المكررة والمتشابهة."_s,
          u"Rusco: 사진 보관함을 날짜별로 정리하고 중복·비슷한 사진을 찾습니다."_s,
          u"Rusco:写真を日付で整理し、重複や類似を見つけます。"_s,
          u"Rusco:按日期整理照片库,查找重复和相似照片。"_s}},
        {u"Fennio: diskte yer kaplayanları gösterir, güvenle temizler."_s,
         {u"Fennio: shows what fills your disk and cleans it up safely."_s,
          u"Fennio: показывает, что занимает диск, и безопасно очищает."_s,
          u"Fennio: zeigt, was die Festplatte füllt, und räumt sicher auf."_s,
          u"Fennio: يُظهر ما يشغل القرص وينظّفه بأمان."_s,
          u"Fennio: 디스크를 차지하는 항목을 보여 주고 안전하게 정리합니다."_s,
          u"Fennio:ディスクを占めるものを表示し、安全に片付けます。"_s,
          u"Fennio:显示磁盘被什么占用,并安全清理。"_s}},
        {u"Obrelo: ekran kaydı ve video kırpma."_s,
         {u"Obrelo: screen recording and video trimming."_s,
          u"Obrelo: запись экрана и обрезка видео."_s,
          u"Obrelo: Bildschirmaufnahme und Videoschnitt."_s,
          u"Obrelo: تسجيل الشاشة وقصّ الفيديو."_s,
          u"Obrelo: 화면 녹화와 동영상 자르기."_s,
          u"Obrelo:画面収録と動画トリミング。"_s,
          u"Obrelo:屏幕录制与视频剪辑。"_s}},
    };
    return list;
}

} // namespace

const QStringList& diller()
{
    // The position of a code here is the column index in each row. Add a new language at the end
    // here and at the end of each row; inserting one in the middle would shift the later columns
    // and show texts in the wrong language.
    static const QStringList list = {u"en"_s, u"ru"_s, u"de"_s, u"ar"_s, u"ko"_s, u"ja"_s, u"zh-Hans"_s};
    return list;
}

const QHash<QString, QStringList>& tablo()
{
    // Turns the row list into a hash at the first call, so that later lookups need no scan of the
    // list. C++ runs the initialiser of a local static once, even when several threads arrive
    // together.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> out;
        // insert() replaces the value of a key that is already there, so of two rows with the same
        // key the later one would win.
        for (const Satir& s : satirlar())
            out.insert(s.anahtar, s.ceviriler);
        return out;
    }();
    // The same object is returned at each call. t() depends on this when it compares an iterator
    // from one tablo() call with constEnd() from another.
    return table;
}

QString zorlaDil()
{
    // The stored force, not the language in effect: it is empty while the host's preference
    // decides. Use dil() for the effective code.
    return g_zorla;
}

void setZorlaDil(const QString& kod)
{
    // Takes effect from the next lookup. Texts already handed out, for example to the labels of an
    // open panel, stay in the language they were fetched in. An empty code lifts the force.
    g_zorla = kod;
}

// Replaces the previous provider; an empty function removes it. While no code is forced, the
// provider runs at each dil() call, so at least once per translated text, and should be quick. It
// must not call dil(), t() or f() itself, as that would recurse without end.
void setYerellestirmeler(std::function<QStringList()> saglayici)
{
    g_yerellestirmeler = std::move(saglayici);
}

// The tests run from the special cases to the general one, and their order matters. Comparison is
// case-sensitive: "DE-at" is cut to "DE", matches no code and ends as "en".
QString dilSec(const QString& yerellestirme)
{
    // Has to come first: an empty text would otherwise fall through to the last line and give
    // English, although a host without a preference should get the Turkish source texts.
    if (yerellestirme.isEmpty())
        return u"tr"_s;
    // Comes before the two-letter step, because left(2) would give "zh", which diller() does not
    // contain, and "zh-Hans-CN" would end as "en".
    if (yerellestirme.startsWith(u"zh"_s))
        return u"zh-Hans"_s;
    // The separator does not matter, since just the first two characters are kept: "de-AT" and
    // "de_AT" both give "de".
    const QString iki = yerellestirme.left(2);
    if (iki == u"tr"_s || diller().contains(iki))
        return iki;
    // The name that Apple bundles use for their base resources, which here stand for the Turkish
    // source texts. Its prefix "Ba" matches no code above, so it reaches this test.
    if (yerellestirme == u"Base"_s)
        return u"tr"_s;
    // A known preference without a column, such as "fr-FR", gets English rather than Turkish.
    return u"en"_s;
}

QString dil()
{
    // The force wins before the provider is asked, so the provider is not called at all while a
    // code is forced.
    if (!g_zorla.isEmpty())
        return g_zorla;
    // The answer is not cached, so a host can switch its language while running and the next text
    // follows.
    const QStringList tercihler = g_yerellestirmeler ? g_yerellestirmeler() : QStringList();
    // Later entries are not tried when the first has no column: {"fr", "de"} gives "en", not "de".
    // An empty list becomes an empty text, which dilSec() maps to "tr".
    return dilSec(tercihler.isEmpty() ? QString() : tercihler.first());
}

bool sagdanSola()
{
    // Compares with the exact code. A preference of "ar-EG" works because dilSec() has cut it to
    // "ar"; a forced "ar-EG" would give false here and also find no column in t().
    return dil() == u"ar"_s;
}

// Turns the language into a column and the key into a row and returns the cell where they meet.
// With "de" the column is 2, and "Kapat" gives "Schließen". Each way of missing ends in the key,
// so the caller gets a usable text instead of an empty one.
QString t(const QString& anahtar)
{
    const QString kod = dil();
    if (kod == u"tr"_s)
        return anahtar;
    const qsizetype sutun = diller().indexOf(kod);
    // Reached just with a forced code outside the list, such as "fr", because dilSec() returns
    // either "tr" or a code that diller() contains.
    if (sutun < 0)
        return anahtar;
    const auto it = tablo().constFind(anahtar);
    // The size test guards at(), whose index must be in range, against a row with fewer strings
    // than there are languages.
    if (it == tablo().constEnd() || sutun >= it->size())
        return anahtar;
    return it->at(sutun);
}

// Copies the pattern into a separate buffer in one pass from left to right, so a value that itself
// contains "%@" comes out as it is. "%@ boş" with {"12 GB"} gives "12 GB boş".
QString doldur(const QString& kalip, const QStringList& degerler)
{
    QString out;
    // The pattern's length is a first estimate; the buffer grows by itself when values are longer
    // than their two-character placeholders.
    out.reserve(kalip.size());
    qsizetype sira = 0;
    for (qsizetype i = 0; i < kalip.size(); ++i) {
        // The bounds test stands before at(i + 1), so a "%" at the very end is copied as text
        // instead of reading past the pattern: "100%" stays "100%".
        if (kalip.at(i) == u'%' && i + 1 < kalip.size() && kalip.at(i + 1) == u'@') {
            // Without a value left, the placeholder simply disappears: "%@-%@" with {"A"} gives
            // "A-". Surplus values are ignored.
            if (sira < degerler.size())
                out += degerler.at(sira);
            ++sira;
            // Steps onto the "@", which the loop's own increment then passes. Without this the "@"
            // would be copied after the value.
            ++i;
        } else {
            out += kalip.at(i);
        }
    }
    return out;
}

// Translation has to come before filling, because the table is keyed by the unfilled pattern: no
// row exists for "Garbio kurulu değil". Values go in by their position in the translated pattern,
// so a translation with two placeholders must keep them in the order of the key.
QString f(const QString& anahtar, const QStringList& degerler)
{
    return doldur(t(anahtar), degerler);
}

} // namespace PLVMetin
