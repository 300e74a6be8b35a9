/*
 * Moves the store's settings between the settings table and the settings form. Loading turns
 * unreadable or out-of-range values into ones the form can show, with a note for each. Saving
 * checks the form first, then writes the keys in one transaction. Receipt texts keep CRLF line
 * ends in the store and LF in the edit boxes. The serial counter is written only when the user
 * changed it, and an edited value below the store's value is refused.
 */
#include "backoffice/StoreSettings.h"
#include "Db.h"
#include "Numbers.h"
#include "Sysinfo.h"

#include <algorithm>
#include <optional>

namespace korva::desk {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString toBoxText(QString stored)
{
    // Turns stored CRLF into LF for the edit box; a lone CR is left as it is.
    stored.replace(kCrLf, QStringLiteral("\n"));
    return stored;
}

QString toStoredText(QString box)
{
    // CRLF is reduced to LF first so it does not become CR CR LF below: e.g. "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    box.replace(kCrLf, QStringLiteral("\n"));
    box.replace(QLatin1Char('\n'), kCrLf);
    return box;
}

// The scale code's positions, in the order of ConfForm::positions.
const char* const kPositionKeys[] = {"dzc_spbm1", "dzc_spbm2", "dzc_zsm1", "dzc_zsm2", "dzc_xsm1", "dzc_xsm2"};

} // namespace

QStringList dzcModes()
{
    return {QStringLiteral("不使用电子秤"), QStringLiteral("使用标准13位重量码"), QStringLiteral("使用标准13位金额码")};
}

LoadedConf loadStoreSettings(const QSqlDatabase& db)
{
    LoadedConf out;
    ConfForm& f = out.form;
    auto get = [&](const char* key) { return readSetting(db, QString::fromLatin1(key)); };

    f.shopname = get("shopname");
    f.yuan = get("yuan");
    f.kcbz = get("kcbz") == QLatin1String("yes");
    f.kctx = get("kctx") == QLatin1String("yes");
    f.txsl = get("txsl");
    f.lsqz = get("lsqz");
    f.lsh = get("lsh");

    // Digits of the serial: the list offers 5 to 18; another value shows as the nearest of them.
    const QString lsws = get("lsws");
    // A number outside the range is clamped to its nearer end, and anything else shows as 9;
    // either way a note names the stored text.
    if (const auto v = toInt(lsws); v && *v >= kLswsMin && *v <= kLswsMax) {
        f.lsws = *v;
    } else {
        f.lsws = v ? std::clamp(*v, kLswsMin, kLswsMax) : 9;
        out.notes << QStringLiteral("流水号位数“%1”无效，现显示为“%2”").arg(lsws).arg(f.lsws);
    }

    f.dingbu = toBoxText(get("dingbu"));
    f.dibu = toBoxText(get("dibu"));

    const QString dzc = get("dzc");
    const int modes = int(dzcModes().size());
    // The same rule applies to the scale mode, bounded by the size of dzcModes: e.g. "5" shows as
    // the last mode and "x" as the first.
    if (const auto v = toInt(dzc); v && *v >= 0 && *v < modes) {
        f.dzc = *v;
    } else {
        f.dzc = v ? std::clamp(*v, 0, modes - 1) : 0;
        out.notes << QStringLiteral("电子秤条码设置“%1”无效，现显示为“%2”").arg(dzc, dzcModes().at(f.dzc));
    }

    f.bsm = get("dzc_bsm");
    for (int i = 0; i < 6; ++i) {
        const QString v = get(kPositionKeys[i]);
        // A position that parses is kept as QString::number prints it; anything else becomes 0
        // with a note.
        if (const auto n = toInt(v)) {
            f.positions[i] = QString::number(*n);
        } else {
            f.positions[i] = QStringLiteral("0");
            out.notes << QStringLiteral("电子秤条码位置“%1”无效，现显示为“0”").arg(v);
        }
    }
    return out;
}

SaveOutcome saveStoreSettings(const QSqlDatabase& db, const ConfForm& form, const QString& loadedLsh)
{
    SaveOutcome out;
    // Works on a copy, so blank boxes can be filled with 0 without touching the caller's form;
    // out.written hands the filled copy back.
    ConfForm f = form;
    // Empty number boxes count as 0.
    for (QString* box : {&f.yuan, &f.txsl, &f.lsh})
        if (box->trimmed().isEmpty()) *box = QStringLiteral("0");
    out.written = f;

    const auto yuan = toDouble(f.yuan);
    const auto txsl = toDouble(f.txsl);
    const auto lsh = serialCounter(f.lsh);
    if (!yuan || !txsl || !lsh) {
        out.result = SaveResult::NotNumbers;
        out.message = QStringLiteral("会员每消费多少元积一分、库存少于多少提醒、当前流水号计数必须都为数字！");
        return out;
    }
    // With a scale mode chosen the flag code must be there: without it the tills would take every
    // entry for a scale code.
    if (f.dzc != 0 && f.bsm.trimmed().isEmpty()) {
        out.result = SaveResult::NoFlagCode;
        out.message = QStringLiteral("电子秤条码标识码不能为空！");
        return out;
    }
    // All positions are parsed before the transaction starts, so a bad one leaves every setting as
    // it was.
    int pos[6];
    for (int i = 0; i < 6; ++i) {
        const auto v = toInt(f.positions[i]);
        if (!v) {
            out.result = SaveResult::BadPositions;
            out.message = QStringLiteral("请检查电子秤条码设置输入是否规范！");
            return out;
        }
        pos[i] = *v;
    }
    const int lsws = std::clamp(f.lsws, kLswsMin, kLswsMax);

    Transaction t(db); // the tills wait for it: nobody draws a serial between the check and the write
    const QString storedText = readSetting(db, QStringLiteral("lsh"));
    const auto stored = serialCounter(storedText);
    const auto loaded = serialCounter(loadedLsh.trimmed().isEmpty() ? QStringLiteral("0") : loadedLsh);
    // The counter counts as edited when the box differs from what was loaded, or the loaded text
    // did not parse: e.g. loaded 1005 with box 1005 is not written, even if the tills reached 1010
    // meanwhile.
    const bool counterEdited = !loaded || *loaded != *lsh;
    out.storedLsh = stored.value_or(0);
    // A stored counter that does not parse lets any edit through. For example, stored 1010 refuses
    // 1008 and accepts 1010.
    if (counterEdited && stored && *lsh < *stored) {
        out.result = SaveResult::CounterBehind;
        out.message = QStringLiteral("当前流水号计数不能小于收银端已用到的流水号计数%1，否则流水号会重复！").arg(*stored);
        return out;
    }

    auto set = [&](const char* key, const QString& value) { writeSetting(db, QString::fromLatin1(key), value); };
    set("shopname", f.shopname);
    set("yuan", numText(*yuan));
    set("kcbz", f.kcbz ? "yes" : "no");
    set("kctx", f.kctx ? "yes" : "no");
    set("txsl", numText(*txsl));
    set("lsqz", f.lsqz);
    if (counterEdited) {
        set("lsh", QString::number(*lsh));
        out.storedLsh = *lsh;
    }
    set("lsws", QString::number(lsws));
    set("dingbu", toStoredText(f.dingbu));
    set("dibu", toStoredText(f.dibu));
    set("dzc", QString::number(f.dzc));
    set("dzc_bsm", f.bsm);
    for (int i = 0; i < 6; ++i) set(kPositionKeys[i], QString::number(pos[i]));
    t.commit();

    out.result = SaveResult::Saved;
    out.message = QStringLiteral("设置保存成功！部分设置需要重新启动收银端才能生效。");
    return out;
}

// Assembles a sample receipt around the two texts with fixed sample lines, using the same CRLF
// line ends the stored texts get.
QString receiptSample(const QString& dingbu, const QString& dibu)
{
    const QString line(32, QLatin1Char('-'));
    QString s;
    s += toStoredText(dingbu) + kCrLf;
    s += line + kCrLf;
    s += QStringLiteral("流水单号：10008888") + kCrLf;
    s += QStringLiteral("操作员：Admin") + kCrLf;
    s += QStringLiteral("日期时间：2013-01-01 12:00:00") + kCrLf;
    s += line + kCrLf;
    s += QStringLiteral("商品名称     数量   单价    金额") + kCrLf;
    s += QStringLiteral("商品测试1") + kCrLf;
    s += QStringLiteral("             1.00   6.00    6.00") + kCrLf;
    s += QStringLiteral("商品测试2") + kCrLf;
    s += QStringLiteral("             2.00   1.50    3.00") + kCrLf;
    s += line + kCrLf;
    s += QStringLiteral("合计金额：9.00") + kCrLf;
    s += QStringLiteral("找零金额：1.00") + kCrLf + kCrLf;
    s += toStoredText(dibu);
    return s;
}

} // namespace korva::desk
