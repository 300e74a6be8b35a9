#pragma once
// What fingers, a broken scanner or a pasted text can put into an entry box: quotes, % and _,
// empty and blank text, numbers at and beyond the limits of a double, nan, inf, negative, huge
// and over-long numbers and texts. The bad-input tests of both programs feed each of them to
// every entry box.
#include <QList>
#include <QPair>
#include <QString>

namespace korva::test {

inline QList<QPair<const char*, QString>> badInputs()
{
    return {
        {"quote", "'"},
        {"quotes", "\"'\"; DROP TABLE sp; --"},
        {"or", "1' OR '1'='1"},
        {"percent", "%"},
        {"underscore", "_"},
        {"empty", ""},
        {"blanks", "   "},
        {"1e308", "1e308"},
        {"-1e308", "-1e308"},
        {"1e309", "1e309"},
        {"nan", "nan"},
        {"inf", "inf"},
        {"-inf", "-inf"},
        {"negative", "-5"},
        {"zero", "0"},
        {"comma", "1,5"},
        {"huge", "99999999999999999999"},
        {"long digits", QString(400, '9')},
        {"long text", QString(5000, 'x')},
        {"long chinese", QString(2000, QChar(0x5546))},
        {"scale code", "00001012345"},
    };
}

} // namespace korva::test
