// Qt Widgets headers most shell sources include.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QWidget>
