#include "app/studio/theme_file_types.h"

#include "app/shell/document_types.h"
#include "core/brand.h"

namespace orvanta::ThemeFileTypes {

QMimeType type() {
    return documentType(Brand::theme);
}

std::vector<QMimeType> readableTypes() {
    return {documentType(Brand::theme), documentType(LegacyNames::theme)};
}

QString exportNameFilter() {
    return documentNameFilter(Brand::theme);
}

QStringList importNameFilters() {
    const auto pattern = [](const BrandFileType& kind) {
        return "*." + QString::fromUtf8(kind.fileExtension.data(),
                                        static_cast<qsizetype>(kind.fileExtension.size()));
    };
    const QString both = QString::fromUtf8(Brand::theme.description.data(),
                                           static_cast<qsizetype>(Brand::theme.description.size())) +
                         " (" + pattern(Brand::theme) + " " + pattern(LegacyNames::theme) + ")";
    return {both, documentNameFilter(Brand::theme), documentNameFilter(LegacyNames::theme)};
}

}  // namespace orvanta::ThemeFileTypes
