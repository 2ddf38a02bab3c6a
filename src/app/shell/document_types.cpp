#include "app/shell/document_types.h"

#include <QMimeDatabase>

namespace orvanta {

namespace {

QString text(std::string_view part) {
    return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
}

}  // namespace

QMimeType documentType(const BrandFileType& kind) {
    const QMimeDatabase database;
    const QString extension = text(kind.fileExtension);
    if (QMimeType declared = database.mimeTypeForName("application/x-" + extension); declared.isValid()) {
        return declared;
    }
    const QMimeType byExtension =
        database.mimeTypeForFile("document." + extension, QMimeDatabase::MatchExtension);
    if (byExtension.isValid() && byExtension.inherits("application/json")) {
        return byExtension;
    }
    return database.mimeTypeForName("application/json");
}

QString documentNameFilter(const BrandFileType& kind) {
    return text(kind.description) + " (*." + text(kind.fileExtension) + ")";
}

}  // namespace orvanta
