#pragma once
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kestrova {

// Every route path and query key, named once: the page that registers a route and every caller
// that goes there use these.
namespace routes {
inline constexpr QLatin1String launch{"/launch"};
inline constexpr QLatin1String dashboard{"/dashboard"};
inline constexpr QLatin1String products{"/products"};
// An old name of the product centre, still found in stored last routes.
inline constexpr QLatin1String productsAlias{"/projects"};
inline constexpr QLatin1String productImages{"/product-images"};
inline constexpr QLatin1String productCopy{"/product-copy"};
inline constexpr QLatin1String batchGeneration{"/batch-generation"};
inline constexpr QLatin1String posterEditor{"/poster-editor"};
inline constexpr QLatin1String materials{"/materials"};
inline constexpr QLatin1String savedFiles{"/saved-files"};
inline constexpr QLatin1String jobs{"/jobs"};
inline constexpr QLatin1String billing{"/billing"};
inline constexpr QLatin1String settings{"/settings"};

// Query keys.
inline constexpr QLatin1String productId{"productId"};
}  // namespace routes

// The same names for the views: `Routes.productImages`, `Routes.productId`.
class RouteNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
    Q_PROPERTY(QString dashboard MEMBER m_dashboard CONSTANT)
    Q_PROPERTY(QString products MEMBER m_products CONSTANT)
    Q_PROPERTY(QString productImages MEMBER m_productImages CONSTANT)
    Q_PROPERTY(QString productCopy MEMBER m_productCopy CONSTANT)
    Q_PROPERTY(QString batchGeneration MEMBER m_batchGeneration CONSTANT)
    Q_PROPERTY(QString posterEditor MEMBER m_posterEditor CONSTANT)
    Q_PROPERTY(QString materials MEMBER m_materials CONSTANT)
    Q_PROPERTY(QString savedFiles MEMBER m_savedFiles CONSTANT)
    Q_PROPERTY(QString jobs MEMBER m_jobs CONSTANT)
    Q_PROPERTY(QString billing MEMBER m_billing CONSTANT)
    Q_PROPERTY(QString settings MEMBER m_settings CONSTANT)
    Q_PROPERTY(QString productId MEMBER m_productId CONSTANT)

public:
    using QObject::QObject;

private:
    QString m_dashboard{routes::dashboard};
    QString m_products{routes::products};
    QString m_productImages{routes::productImages};
    QString m_productCopy{routes::productCopy};
    QString m_batchGeneration{routes::batchGeneration};
    QString m_posterEditor{routes::posterEditor};
    QString m_materials{routes::materials};
    QString m_savedFiles{routes::savedFiles};
    QString m_jobs{routes::jobs};
    QString m_billing{routes::billing};
    QString m_settings{routes::settings};
    QString m_productId{routes::productId};
};

}  // namespace kestrova
