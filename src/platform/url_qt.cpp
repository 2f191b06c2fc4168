/*
 * Encodes byte by byte through QByteArray, so a two-byte letter gives two groups: "é" becomes
 * %C3%A9.
 */
#include <QByteArray>

#include "platform/url.h"

std::string percent_encode(std::string_view text, std::string_view keep) {
    const QByteArray in(text.data(), static_cast<qsizetype>(text.size()));
    const QByteArray k(keep.data(), static_cast<qsizetype>(keep.size()));
    return in.toPercentEncoding(k).toStdString();
}
