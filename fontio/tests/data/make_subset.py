# A small subset of a TrueType font for the damaged-font loop: a few
# letters, accented ones built as composites, hinting kept, layout dropped.
#
# usage: make_subset.py FONT OUTPUT
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
options = subset.Options()
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.glyph_names = True
options.notdef_outline = True
options.layout_features = []
options.drop_tables += ["GSUB", "GPOS", "GDEF"]
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=[ord(c) for c in "AHOaegoxÄÅäåéñ.,"])
subsetter.subset(font)
font.save(sys.argv[2])
