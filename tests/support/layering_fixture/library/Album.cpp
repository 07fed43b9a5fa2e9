#include "library/Album.h"
#include <QWidget>
#include <QString>
