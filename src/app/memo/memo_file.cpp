#include "memo_file.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zuna::memo {

namespace {
const QByteArray kBom("\xEF\xBB\xBF");
}

DecodedText DecodeText(const QByteArray& bytes) {
    DecodedText d;
    QByteArray body = bytes;
    if (body.startsWith(kBom)) {
        d.format.bom = true;
        body.remove(0, kBom.size());
    }
    d.format.crlf = body.contains("\r\n");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    d.text = decoder.decode(body);
    d.validUtf8 = !decoder.hasError();
    // The text area splits lines at a lone CR too; say so in the text itself, so that what
    // is shown and what is saved agree.
    d.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    d.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return d;
}

QByteArray EncodeText(const QString& text, const TextFormat& format) {
    QString t = text;
    if (format.crlf) t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray out = format.bom ? kBom : QByteArray();
    out += t.toUtf8();
    return out;
}

}  // namespace zuna::memo
