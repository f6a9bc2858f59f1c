# Wording applied to gumbo's sources when they are imported (scripts/update-gumbo): their comments
# call the HTML standard by a short name, which this project keeps for its own documents, so they
# name the standard in full; and string_piece.h is included as string_slice.h, the name the file
# is imported under. Comments and that include line are the only text this changes.
s#https?://html\.spec\.whatwg\.org/multipage/#the HTML standard, #g
s#https?://www\.whatwg\.org/specs/web-apps/current-work/([a-z0-9]+/)?#the HTML standard, #g
s/per spec\b/per the standard/g
s/\bSpec\b/Standard/g
s/\bspec\b/standard/g
s/"string_piece\.h"/"string_slice.h"/g
