# Reads one case of cases.txt; sourced by check_golden.sh and make_golden.sh.
#   golden_case DIR NAME  sets case_status, case_png_frames (array) and
#   case_options (array); returns 1 when the table has no such case.
golden_case() {
  local dir=$1 name=$2 line fields
  while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    read -ra fields <<<"$line"
    [ "${fields[0]}" = "$name" ] || continue
    case_status=${fields[1]}
    case_png_frames=()
    [ "${fields[2]}" != "-" ] && IFS=, read -ra case_png_frames <<<"${fields[2]}"
    case_options=("${fields[@]:3}")
    return 0
  done <"$dir/cases.txt"
  return 1
}

golden_names() {
  local dir=$1 line fields
  while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    read -ra fields <<<"$line"
    echo "${fields[0]}"
  done <"$dir/cases.txt"
}
