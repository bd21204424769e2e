#include "platform/IniSettingsStore.h"

#include "platform/IniText.h"

#include <QDir>
#include <QIODevice>
#include <QStandardPaths>

namespace {

bool readIni(QIODevice& device, QSettings::SettingsMap& values)
{
    values = IniText::parse(device.readAll());
    return true;
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& values)
{
    const QByteArray file = IniText::write(values);
    return device.write(file) == file.size();
}

// Qt's INI format with every value read as the text written (see IniText).
[[maybe_unused]] QSettings::Format textIniFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni, Qt::CaseSensitive);
    return format;
}

// The unnamed value of a key (the registry's "(Default)").
const QString kDefaultValueName = QStringLiteral("@Default");

QString normalised(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace

IniSettingsStore::IniSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, textIniFormat()))
{
    // Stored texts are never turned into other types behind the readers' backs.
    m_settings->setAtomicSyncRequired(true);
    m_settings->setFallbacksEnabled(false);
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::defaultFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Orvella/Orvella.ini");
}

QString IniSettingsStore::valueKey(const QString& path, const QString& name)
{
    return normalised(path) + QLatin1Char('/') + (name.isEmpty() ? kDefaultValueName : name);
}

bool IniSettingsStore::keyExists(const QString& path) const
{
    m_settings->beginGroup(normalised(path));
    const bool exists = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return exists;
}

std::optional<QString> IniSettingsStore::getString(const QString& path, const QString& name) const
{
    const QVariant value = m_settings->value(valueKey(path, name));
    // A list or a serialised variant typed in by hand is not a text value.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = value.toString();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

void IniSettingsStore::setString(const QString& path, const QString& name, const QString& text)
{
    m_settings->setValue(valueKey(path, name), text);
    changed();
}

void IniSettingsStore::changed()
{
    // QSettings writes through a temporary file and renames it, so a crash leaves the old file whole.
    if (m_batchDepth == 0)
        m_settings->sync();
}

void IniSettingsStore::beginBatch()
{
    ++m_batchDepth;
}

void IniSettingsStore::endBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        m_settings->sync();
}

QStringList IniSettingsStore::subkeyNames(const QString& path) const
{
    m_settings->beginGroup(normalised(path));
    QStringList names = m_settings->childGroups();
    m_settings->endGroup();
    return names;
}

void IniSettingsStore::deleteKey(const QString& path)
{
    const QString key = normalised(path);
    m_settings->beginGroup(key);
    const QStringList values = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString& value : values)
        m_settings->remove(key + QLatin1Char('/') + value);
    changed();
}
