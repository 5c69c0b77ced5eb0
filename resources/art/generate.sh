#!/bin/sh
# Writes the SVG sources of the image families that share one drawing: the tab icons with
# their pressed look, and the images that carry a caption in each interface language.
#   generate.sh OUTDIR   writes OUTDIR/<path>.svg for every image of the families
#   generate.sh --list   prints those <path>.svg, one a line, and writes nothing
set -eu

if [ "${1:-}" = "--list" ]; then
  out=
else
  out=${1:?usage: generate.sh OUTDIR | --list}
fi

# svg_open W H [ID TOP BOTTOM]: the opening of a W x H image, optionally with a gradient ID
# from TOP to BOTTOM.
svg_open() {
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">' "$1" "$2" "$1" "$2"
  [ $# -eq 2 ] || printf '\n  <defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>' "$3" "$4" "$5"
}

# emit REL: the SVG on standard input becomes OUTDIR/REL (or REL is listed).
emit() {
  if [ -z "$out" ]; then
    cat >/dev/null
    echo "$1"
    return
  fi
  mkdir -p "$out/$(dirname "$1")"
  cat >"$out/$1.tmp"
  mv "$out/$1.tmp" "$out/$1"
}

# ---------------------------------------------------------------------------------------
# Tab icons, 32 x 32: a grey line glyph; pressed, the same glyph in navy on a gold tile.

tab_up() {
  emit "assets/$1.svg" <<EOF
$(svg_open 32 32)
  <g color="#8C95A8" fill="none" stroke="currentColor" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round">$2</g>
</svg>
EOF
}

tab_down() {
  emit "assets/$1.svg" <<EOF
$(svg_open 32 32 tile "#FFD866" "#F2A900")
  <rect x="1" y="1.5" width="30" height="30" rx="8" fill="#B87800" opacity="0.35"/>
  <rect x="1" y="0.5" width="30" height="30" rx="8" fill="url(#tile)"/>
  <rect x="1.5" y="1" width="29" height="29" rx="7.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.45"/>
  <g color="#1B2440" fill="none" stroke="currentColor" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round">$2</g>
</svg>
EOF
}

tab_pair() {
  tab_up "$1" "$2"
  tab_down "$1-down" "$2"
}

home='<path d="M6.5 15.5 16 7.5l9.5 8"/><path d="M9.5 13.5V25h13V13.5"/><path d="M14 25v-6h4v6"/>'
history='<circle cx="9" cy="10" r="2.3" fill="currentColor" stroke="none"/><path d="M14 10h11"/>
  <circle cx="9" cy="16" r="2.3" fill="currentColor" stroke="none"/><path d="M14 16h11"/>
  <circle cx="9" cy="22" r="2.3" fill="currentColor" stroke="none"/><path d="M14 22h8"/>'
ticket='<path d="M6 10.5a2 2 0 0 1 2-2h16a2 2 0 0 1 2 2v3a2.5 2.5 0 0 0 0 5v3a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2v-3a2.5 2.5 0 0 0 0-5z"/><path d="M11.5 16l3 3 6-6"/>'
chart='<path d="M6 25h20"/><rect x="8" y="15" width="3.6" height="7" rx="1"/><rect x="14.2" y="8" width="3.6" height="14" rx="1"/><rect x="20.4" y="11.5" width="3.6" height="10.5" rx="1"/>'
heart='<path d="M16 24.5C9 20 6.5 16.5 6.5 13c0-2.8 2.2-5 4.9-5 1.9 0 3.6 1.1 4.6 2.8 1-1.7 2.7-2.8 4.6-2.8 2.7 0 4.9 2.2 4.9 5 0 3.5-2.5 7-9.5 11.5z"/>'
flame='<path d="M16 6c1 4 6 6 6 12a6 6 0 0 1-12 0c0-3.5 2-5.5 3-7 .5 2 1.5 3 2.5 3.5 0-3.5-.5-6 .5-8.5z"/><path d="M16 24a2.6 2.6 0 0 1-2.6-2.6c0-1.9 1.5-2.8 2.6-4.4 1.1 1.6 2.6 2.5 2.6 4.4A2.6 2.6 0 0 1 16 24z"/>'
arm='<path d="M16 16V5.5"/><path d="M12.8 8l3.2 2.6 3.2-2.6"/>'
snowflake="<g>$arm</g><g transform=\"rotate(60 16 16)\">$arm</g><g transform=\"rotate(120 16 16)\">$arm</g>
  <g transform=\"rotate(180 16 16)\">$arm</g><g transform=\"rotate(240 16 16)\">$arm</g><g transform=\"rotate(300 16 16)\">$arm</g>"

tab_pair tabhome "$home"
tab_pair tabInfo "$history"
tab_pair tabFee "$ticket"
tab_pair tabAnalyis "$chart"
tab_pair tabSearch "$heart"
# The hot-numbers tab shows the cold side of its screen while pressed.
tab_up tabhot "$flame"
tab_down tabcold "$snowflake"

# ---------------------------------------------------------------------------------------
# Images with a caption, once per interface language.

languages="en zh-Hant zh-Hans"

# The same face the app draws its texts with: its Latin is a clean sans, and the TC and SC
# faces give Traditional and Simplified characters their own forms.
font() {
  case $1 in
    zh-Hans) echo "Noto Sans CJK SC" ;;
    *) echo "Noto Sans CJK TC" ;;
  esac
}

# caption KEY LANG: the text of one caption in one language; a row per caption, in the order
# en, zh-Hant, zh-Hans.
caption() {
  lang=$2
  case $1 in
    back) set -- "Back" "返回" "返回" ;;
    lucky) set -- "Lucky Pick" "幸運選號" "幸运选号" ;;
    shake) set -- "or shake your phone" "或搖一搖手機" "或摇一摇手机" ;;
    cold) set -- "Cold Numbers" "冷門號碼" "冷门号码" ;;
    hot) set -- "Hot Numbers" "熱門號碼" "热门号码" ;;
    even) set -- "Even" "雙" "双" ;;
    odd) set -- "Odd" "單" "单" ;;
    *) echo "generate.sh: no caption $1" >&2; exit 1 ;;
  esac
  case $lang in
    en) echo "$1" ;;
    zh-Hant) echo "$2" ;;
    zh-Hans) echo "$3" ;;
    *) echo "generate.sh: no language $lang" >&2; exit 1 ;;
  esac
}

# size LANG LATIN CJK: Chinese captions get a slightly larger size than Latin ones.
size() {
  if [ "$1" = en ]; then echo "$2"; else echo "$3"; fi
}

# text X Y SIZE LANG FILL STRING: one bold line centred on X, its middle on Y.
text() {
  base=$(awk "BEGIN { printf \"%.2f\", $2 + 0.36 * $3 }")
  printf '<text x="%s" y="%s" font-family="%s" font-weight="bold" font-size="%s" fill="%s" text-anchor="middle">%s</text>' \
    "$1" "$base" "$(font "$4")" "$3" "$5" "$6"
}

# Back button, 45 x 33: a navy pill with a chevron and the caption.
back() {
  emit "button/btn_back_$1.svg" <<EOF
$(svg_open 45 33 pill "#3A4A75" "#1B2440")
  <rect x="1.5" y="4.5" width="42" height="26" rx="13" fill="#000000" opacity="0.18"/>
  <rect x="1.5" y="3.5" width="42" height="26" rx="13" fill="url(#pill)"/>
  <rect x="2" y="4" width="41" height="25" rx="12.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.18"/>
  <path d="M12 11.5 7.5 16.5l4.5 5" fill="none" stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>
  $(text 27.5 16.5 "$(size "$1" 11 12)" "$1" "#FFFFFF" "$(caption back "$1")")
</svg>
EOF
}

# Lucky pick button, 320 x 44, and its pressed look: a gold bar with a clover, the caption
# and a hint that shaking the phone does the same.
lucky() {
  name=$1 lang=$2 top=$3 bottom=$4 dy=$5
  emit "button/$name$lang.svg" <<EOF
$(svg_open 320 44 bar "$top" "$bottom")
  <rect x="2" y="3" width="316" height="40" rx="12" fill="#8A4B00" opacity="0.3"/>
  <rect x="2" y="$((1 + dy))" width="316" height="40" rx="12" fill="url(#bar)"/>
  <rect x="2.5" y="$((1 + dy)).5" width="315" height="39" rx="11.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.5"/>
  <g transform="translate(0 $dy)">
    <g transform="translate(30 21)" fill="#2E9E4F">
      <circle cx="-4.6" cy="-4.6" r="5.2"/><circle cx="4.6" cy="-4.6" r="5.2"/>
      <circle cx="-4.6" cy="4.6" r="5.2"/><circle cx="4.6" cy="4.6" r="5.2"/>
      <path d="M0 0q3 8 8 12" fill="none" stroke="#2E9E4F" stroke-width="2" stroke-linecap="round"/>
      <circle r="2.2" fill="#FFE27A"/>
    </g>
    <g transform="translate(290 21)" fill="none" stroke="#1B2440" stroke-width="2" stroke-linecap="round">
      <rect x="-5" y="-9" width="10" height="18" rx="2.5"/>
      <path d="M-9 -4q-2 4 0 8M9 -4q2 4 0 8"/>
    </g>
    $(text 160 15.5 "$(size "$lang" 16 17)" "$lang" "#1B2440" "$(caption lucky "$lang")")
    $(text 160 33 "$(size "$lang" 9 9.5)" "$lang" "#5A3A00" "$(caption shake "$lang")")
  </g>
</svg>
EOF
}

# Hot and cold captions, 100 x 25: a coloured pill with a small emblem and white text.
caption_pill() {
  file=$1 key=$2 lang=$3 top=$4 bottom=$5 emblem=$6
  emit "images/$file$lang.svg" <<EOF
$(svg_open 100 25 pill "$top" "$bottom")
  <rect x="0.5" y="0.5" width="99" height="24" rx="12" fill="url(#pill)"/>
  <rect x="1" y="1" width="98" height="23" rx="11.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.35"/>
  <g transform="translate(12.5 12.5)">$emblem</g>
  $(text 58.5 12.5 "$(size "$lang" 10.5 13)" "$lang" "#FFFFFF" "$(caption "$key" "$lang")")
</svg>
EOF
}

small_flame='<path d="M0 -7c.7 2.6 4 4 4 8a4 4 0 0 1-8 0c0-2.3 1.3-3.6 2-4.7.3 1.3 1 2 1.7 2.3 0-2.3-.4-4 .3-5.6z" fill="#FFE27A"/>'
small_arm='<path d="M0 0V-6.5M-1.8 -5l1.8 1.5 1.8-1.5" fill="none" stroke="#FFFFFF" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>'
small_snow="$small_arm<g transform=\"rotate(60)\">$small_arm</g><g transform=\"rotate(120)\">$small_arm</g>
  <g transform=\"rotate(180)\">$small_arm</g><g transform=\"rotate(240)\">$small_arm</g><g transform=\"rotate(300)\">$small_arm</g>"

# Even and odd marks, 36 x 20.
mark() {
  file=$1 key=$2 lang=$3 top=$4 bottom=$5
  emit "images/$file$lang.svg" <<EOF
$(svg_open 36 20 pill "$top" "$bottom")
  <rect x="0.5" y="0.5" width="35" height="19" rx="9.5" fill="url(#pill)"/>
  <rect x="1" y="1" width="34" height="18" rx="9" fill="none" stroke="#FFFFFF" stroke-opacity="0.35"/>
  $(text 18 10 "$(size "$lang" 11 13)" "$lang" "#FFFFFF" "$(caption "$key" "$lang")")
</svg>
EOF
}

for lang in $languages; do
  back "$lang"
  lucky btn_lucky_ "$lang" "#FFD94A" "#FF9F0A" 0
  lucky btn_lucky_ovr_ "$lang" "#EBA214" "#CC6400" 1
  caption_pill txt_hot_num_ hot "$lang" "#FF7A45" "#E0302A" "$small_flame"
  caption_pill txt_cold_num_ cold "$lang" "#5FB4FF" "#2A66D9" "$small_snow"
  mark even_num_ even "$lang" "#22B79A" "#118470"
  mark odd_num_ odd "$lang" "#9A6BE0" "#6A40B5"
done

# ---------------------------------------------------------------------------------------
# The three action buttons of the checking screen, 90 x 36, and their pressed look (darker,
# sunk by one unit, without the drop shadow). No words: the images serve every language.

action() {
  name=$1 glyph=$2 top=$3 bottom=$4 dark=$5
  emit "button/$name.svg" <<EOF
$(svg_open 90 36 face "$top" "$bottom")
  <rect x="1" y="2.5" width="88" height="32" rx="10" fill="$dark" opacity="0.45"/>
  <rect x="1" y="1" width="88" height="32" rx="10" fill="url(#face)"/>
  <rect x="1.5" y="1.5" width="87" height="31" rx="9.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.4"/>
  <g transform="translate(45 17)" color="#FFFFFF" fill="none" stroke="currentColor" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round">$glyph</g>
</svg>
EOF
  emit "button/${name}_ovr.svg" <<EOF
$(svg_open 90 36 face "$dark" "$bottom")
  <rect x="1" y="2.5" width="88" height="32" rx="10" fill="url(#face)"/>
  <rect x="1.5" y="3" width="87" height="31" rx="9.5" fill="none" stroke="#000000" stroke-opacity="0.25"/>
  <g transform="translate(45 18.5)" color="#FFFFFF" fill="none" stroke="currentColor" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round" opacity="0.85">$glyph</g>
</svg>
EOF
}

refresh='<path d="M-7.5 1a7.5 7.5 0 0 1 13-5.6"/><path d="M6.5-9.5v5.2H1.3"/><path d="M7.5-1a7.5 7.5 0 0 1-13 5.6"/><path d="M-6.5 9.5V4.3h5.2"/>'
check='<g transform="translate(-16 -16)">'"$ticket"'</g>'
save='<path d="M0 8.5C-6.5 4.4-9 1.2-9-2.2c0-2.6 2-4.6 4.5-4.6 1.8 0 3.4 1 4.5 2.6 1.1-1.6 2.7-2.6 4.5-2.6 2.5 0 4.5 2 4.5 4.6 0 3.4-2.5 6.6-9 10.7z"/><path d="M0-2.5v6M-3 .5h6"/>'

action btn_refresh "$refresh" "#7C8CA8" "#4F5F7C" "#36425A"
action btn_check "$check" "#3CCB8A" "#1E9A62" "#137047"
action btn_save "$save" "#FF9E45" "#F06A00" "#B34E00"

# ---------------------------------------------------------------------------------------
# List masks, one per table height: white shows, black and transparent hide; rows fade out
# over the last four units at the top and bottom edges.

mask() {
  h=$1
  emit "assets/mask-320x$h.svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="320" height="$h" viewBox="0 0 320 $h">
  <defs>
    <linearGradient id="fade" x1="0" y1="0" x2="0" y2="$h" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#000000" stop-opacity="0"/>
      <stop offset="$(awk "BEGIN { printf \"%.4f\", 4 / $h }")" stop-color="#FFFFFF"/>
      <stop offset="$(awk "BEGIN { printf \"%.4f\", 1 - 4 / $h }")" stop-color="#FFFFFF"/>
      <stop offset="1" stop-color="#000000" stop-opacity="0"/>
    </linearGradient>
  </defs>
  <rect width="320" height="$h" fill="url(#fade)"/>
</svg>
EOF
}

mask 370
mask 430
