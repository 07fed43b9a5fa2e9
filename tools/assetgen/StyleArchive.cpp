#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Styles.h"

namespace assetgen {

void writeStyles(Output& out) {
    const auto styles = styleDefinitions();
    parallelMap(int(styles.size()), [&](int i) {
        const StyleDef& style = styles[std::size_t(i)];
        ZipBuilder zip;
        zip.add("style.ini", styleIniText(style));
        // The ground is most of a style's bytes and, being a fine texture, deflates to only
        // about a third: stored, a switch to the style reads it several times faster.
        for (const auto& [name, image] : renderStyleBitmaps(style))
            zip.add(name, encodeBmp(image),
                    name == QLatin1String("ground.bmp") ? ZipBuilder::Packing::Stored
                                                        : ZipBuilder::Packing::Deflated);
        out.write(QString("style/style%1.data").arg(style.number), zip.build());
        return 0;
    });
}

} // namespace assetgen
