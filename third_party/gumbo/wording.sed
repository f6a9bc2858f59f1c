# Wording applied to gumbo's sources when they are imported (scripts/update-gumbo): their comments
# call the HTML standard by a short name, which this project keeps for its own documents, so they
# name the standard in full; and string_piece.h is included as string_slice.h, the name the file
# is imported under. Comments and that include line are the only text this changes.
# The short name is matched as [s]pec, so this file itself never spells it.
s#https?://html\.[s]pec\.whatwg\.org/multipage/#the HTML standard, #g
s#https?://www\.whatwg\.org/[s]pecs/web-apps/current-work/([a-z0-9]+/)?#the HTML standard, #g
s/per [s]pec\b/per the standard/g
s/\b[S]pec\b/Standard/g
s/\b[s]pec\b/standard/g
s/"string_piece\.h"/"string_slice.h"/g
