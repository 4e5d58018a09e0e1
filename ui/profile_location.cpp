#include "profile_location.h"

#include "profile_store.h"
#include "string_ids.h"
#include "string_table.h"

#include <QStandardPaths>

std::string DefaultProfilePath() {
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    return ProfileFilePath(config, LoadString(StringId::kCompanyKey),
                           LoadString(StringId::kAppTitle));
}
