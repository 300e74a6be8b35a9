#pragma once
// The store-wide settings as the settings window edits them: loading them into what the window
// shows, checking and saving them (all or none), and the fixed receipt sample.
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <QStringList>

namespace korva::desk {

// Serial digits offered by the window: "5" to "18".
inline constexpr int kLswsMin = 5;
inline constexpr int kLswsMax = 18;
// The scale-code modes, by their index (the value of `dzc`).
QStringList dzcModes();

// What the window shows and what it saves: the texts as they stand in the boxes.
struct ConfForm {
    QString shopname, yuan, txsl, lsqz, lsh;
    bool kcbz = false, kctx = false;
    int lsws = 9;  // the digits chosen in the list
    QString dingbu, dibu; // lines separated by "\n" as a box holds them
    int dzc = 0;   // the mode's index
    QString bsm;
    // The spin boxes' texts: goods code, whole part and decimals of the weight or amount, each
    // from and to (the keys dzc_spbm1, dzc_spbm2, dzc_zsm1, dzc_zsm2, dzc_xsm1, dzc_xsm2).
    std::array<QString, 6> positions;
};

struct LoadedConf {
    ConfForm form;
    // Stored values the window cannot show as they are, each with what it shows instead.
    QStringList notes;
};

// Reads every store-wide key (throws DbError).
LoadedConf loadStoreSettings(const QSqlDatabase& db);

enum class SaveResult { Saved, NotNumbers, NoFlagCode, BadPositions, CounterBehind };

struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    ConfForm written;     // the form as saved (empty number boxes as "0")
    int storedLsh = 0;    // the counter in the store after the save (or at the refusal)
    QString message;      // what the window tells the user
};

// Checks the form and writes every key in one transaction: nothing at all is written when a check
// refuses. The serial counter is written only when it differs from `loadedLsh` (what the window
// loaded), and never below the counter in the store, which the tills keep advancing (throws DbError).
SaveOutcome saveStoreSettings(const QSqlDatabase& db, const ConfForm& form, const QString& loadedLsh);

// The fixed receipt sample around the two receipt texts ("\n"-separated lines).
QString receiptSample(const QString& dingbu, const QString& dibu);

} // namespace korva::desk
