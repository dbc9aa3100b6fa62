#pragma once

#include <QDialog>

namespace kvx {

class Paths;

// "关于": the product's picture and name.
class Tfrm_about : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_about(const Paths &paths, QWidget *parent = nullptr);
};

} // namespace kvx
