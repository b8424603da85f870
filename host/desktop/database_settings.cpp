#include "host/desktop/database_settings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace acp {

namespace {

constexpr const char* kKey = "database/url";

}  // namespace

std::string rememberedDatabase() {
    return QSettings("acp", "acp").value(kKey).toString().toStdString();
}

void rememberDatabase(const std::string& url) {
    if (carriesPassword(url)) return;
    QSettings("acp", "acp").setValue(kKey, QString::fromStdString(url));
}

bool carriesPassword(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::size_t at = url.find('@', scheme + 3);
    return at != std::string::npos && url.substr(scheme + 3, at - scheme - 3).find(':') != std::string::npos;
}

std::string askForDatabase(QWidget* parent, const std::string& current) {
    QDialog dialog(parent);
    dialog.setObjectName("open_database");
    dialog.setWindowTitle(QStringLiteral("打开数据库"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "SQLite 数据库文件，或服务器地址 tds://用户@主机:端口/数据库\n（密码不保存：由环境变量 "
            "ACP_DB_PASSWORD 提供）"),
        &dialog));
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(QString::fromStdString(current), &dialog);
    edit->setObjectName("database");
    edit->setMinimumWidth(420);
    auto* browse = new QPushButton(QStringLiteral("浏览(&B)…"), &dialog);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString file =
            QFileDialog::getOpenFileName(&dialog, QStringLiteral("打开数据库"), edit->text(),
                                         QStringLiteral("SQLite 数据库 (*.sqlite *.db);;所有文件 (*)"));
        if (!file.isEmpty()) edit->setText(file);
    });
    row->addWidget(edit, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return {};
    return edit->text().trimmed().toStdString();
}

}  // namespace acp
