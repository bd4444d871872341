#!/usr/bin/env bash
# tests/release/contents.bash --wine=PREFIX OUTDIR VERSION EMULATOR...: of the
# release that packaging/release wrote into OUTDIR, each package holds what
# it should, and its program writes the sample script, the ZIP's exe under
# Wine in PREFIX.
set -euo pipefail
# shellcheck source=common.bash
. "$(dirname "$0")/common.bash"

# SHA256SUMS lists the packages that packaging/release-packages names, and the
# source tarball.
expect_list "$out/SHA256SUMS" "$( (printf '%s\n' "${packages[@]##*/}"; echo "${src##*/}") | listing)" \
	"$(awk '{ print $2 }' "$out/SHA256SUMS" | listing)"

# The source tarball, unpacked: what a README's links may point into.
mkdir -p "$work/src"
tar -xzf "$src" -C "$work/src"
s=$work/src/verbScribe-$version

# Every file that a package's README links to is in the package beside the
# README, or in the source tarball beside the README that it was made of
# (README.md, at the top): whatever the sentence around the link says of
# where it is, the file is there.
links_hold() { # README KIND
	local readme=$1 kind=$2 folder target
	folder=$(dirname "$readme")
	perl -0777 -ne 'while (/\]\(([^)#]+)(?:#[^)]*)?\)/g) { print "$1\n" unless $1 =~ m{://} }' "$readme" |
		while IFS= read -r target; do
			[ -e "$folder/$target" ] || [ -e "$s/$target" ] ||
				fail "the $kind's README links to $target, which neither the package nor the source tarball holds"
		done
}

# Every line of a text for Notepad, an empty one too, ends in CR LF.
crlf_only() { # FILE
	local bare
	bare=$(grep -c -v $'\r$' "$1") || [ $? = 1 ] || fail "grep cannot read $1"
	[ "$bare" = 0 ] || fail "the ZIP's ${1##*/} has $bare lines that do not end in CR LF"
}

# Each entry of a tarball as a user who unpacks it meets it: root's, as
# root unpacks it into /usr/local, readable by all, and executable by all
# where it is a program or a script. WANT lists "MODE NAME", one a line.
entries_are() { # TARBALL WANT
	local got differ
	got=$(tar --numeric-owner -tvzf "$1" | awk '{ mode = $1; owner = $2; for (i = 1; i <= 5; i++) sub(/^[^ ]+ +/, ""); print mode, owner, $0 }')
	differ=$(diff <(awk '{ sub(/ /, " 0/0 "); print }' <<<"$2" | sort) <(sort <<<"$got")) ||
		fail "$1's entries, as modes and owners (< wanted, > held):"$'\n'"$differ"
}

# A package's program carries no symbols and no debugging information.
stripped() { # PROGRAM WHOSE
	local sections
	sections=$(readelf -SW "$1")
	sections=$(grep -oE '\.(symtab|debug_[a-z_]+)' <<<"$sections" | sort -u | tr '\n' ' ') || [ $? = 1 ]
	[ -z "$sections" ] || fail "the $2 program is not stripped: it has the sections $sections"
}

# Each ZIP: one folder of its own, as a Windows user unpacks it.
mapfile -t zips < <(of_kind .zip)
for zip in "${zips[@]}"; do
	top=$(basename "$zip" .zip)
	expect_list "$zip" "$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/verbScribe.exe" | listing)" \
		"$(unzip -Z1 "$zip" | listing)"
	unzip -q "$zip" -d "$work/zip"
	# The licence as Notepad reads it: LICENSE, each line ending in CR LF.
	crlf_only "$work/zip/$top/LICENSE.txt"
	cmp <(tr -d '\r' <"$work/zip/$top/LICENSE.txt") "$root/LICENSE" || fail "the ZIP's licence is not LICENSE"
	head -c 2 "$work/zip/$top/verbScribe.exe" | grep MZ >/dev/null || fail "the ZIP's exe is no Windows program"
	exe_sections=$(x86_64-w64-mingw32-objdump -h -t "$work/zip/$top/verbScribe.exe")
	! grep -q -e '\.debug' -e '^\[ *[0-9]*\](sec' <<<"$exe_sections" || fail "the ZIP's exe is not stripped"
	[ -n "$wine_prefix" ] || fail "no Wine prefix (--wine=PREFIX) to run the ZIP's exe in"
	writes_sample "$work/zip/$top/verbScribe.exe" "$here/harness/wine-prefix.sh" "$wine_prefix" run
	# The README as plain text for Notepad with word wrap off: CR LF, lines
	# of at most 80 columns, no Markdown (fences, code spans, headings,
	# tables), and every line of every block of the Windows README there,
	# indented. It begins with UTF-8's byte-order mark, for every Notepad,
	# and names this version's folder and ZIP where the Windows README says
	# VERSION.
	readme=$work/zip/$top/README.txt
	[ "$(head -c 3 "$readme" | od -An -tx1)" = " ef bb bf" ] || fail "the ZIP's README.txt does not begin with UTF-8's mark"
	crlf_only "$readme"
	wide=$(perl -CSD -ne 's/^\x{FEFF}//; s/\r\n$//; print "$.: $_\n" if length > 80' "$readme")
	[ -z "$wide" ] || fail "the ZIP's README.txt has lines wider than 80 columns:"$'\n'"$wide"
	markdown=$(grep -n -e '`' -e '^#' -e '^|' "$readme" || [ $? = 1 ])
	[ -z "$markdown" ] || fail "the ZIP's README.txt has Markdown in it:"$'\n'"$markdown"
	! grep -q 'VERSION' "$readme" || fail "the ZIP's README.txt says VERSION: $(grep VERSION "$readme")"
	# The Windows README's paragraphs and headings, as Notepad shows them:
	# each group of lines between blank ones begins with the word that
	# begins the README's group, Markdown's marks and fences aside, and each
	# heading stands on a line of its own, underlined.
	firsts() { # TEXT: the first word of each group of lines between blank ones
		perl -CSD -ne 's/\r?\n$//; s/^\x{FEFF}//; if (/^\s*$/) { $in = 0; next } next if /^```/;
			if (!$in) { $in = 1; s/^(#+ |- |\| *)//; s/`//g; s/^\s+//; print((split /\s+/)[0], "\n") }' "$1"
	}
	windows_md=$work/README.windows.md
	sed "s/-VERSION-/-$version-/g" "$root/packaging/README.windows.md" >"$windows_md"
	differ=$(diff <(firsts "$windows_md") <(firsts "$readme")) ||
		fail "the ZIP's README.txt runs the Windows README's paragraphs together, or splits them" \
			"(the first words of each, < the README's, > README.txt's):"$'\n'"$differ"
	unruled=$(sed -n 's/^#\+ //p' "$windows_md" | tr -d '`' | while IFS= read -r heading; do
		perl -CSD -e '($h, $f) = @ARGV; open my $t, "<", $f or die; my @l = map { s/\r?\n$//; s/^\x{FEFF}//; $_ } <$t>;
			for (0 .. $#l - 1) { exit 0 if $l[$_] eq $h && $l[$_ + 1] eq "-" x length $h } exit 1' "$heading" "$readme" ||
			printf '%s\n' "$heading"
	done)
	[ -z "$unruled" ] || fail "the ZIP's README.txt does not underline these headings:"$'\n'"$unruled"
	# Each code span of the Windows README, a command as a rule, stands on
	# one line of README.txt, where a reader sees it whole.
	split=$(perl -CSD -0777 -ne 's/^```.*?^```$//gms; while (/`([^`]+)`/g) { ($c = $1) =~ s/\s+/ /g; print "$c\n" }' \
		"$root/packaging/README.windows.md" | sed "s/-VERSION-/-$version-/g" | while IFS= read -r span; do
		grep -qF -- "$span" "$readme" || printf '%s\n' "$span"
	done)
	[ -z "$split" ] || fail "the ZIP's README.txt splits these code spans across lines:"$'\n'"$split"
	grep -qF "certutil -hashfile $top.zip SHA256" "$readme" ||
		fail "the ZIP's README.txt does not name $top.zip on the line of its command"
	"$here/docs/readme-blocks.bash" "$root/packaging/README.windows.md" '*' | tr '\0' '\n' | sed '/^$/d' |
		sed "s/-VERSION-/-$version-/g" | while IFS= read -r line; do
			grep -qxF "    $line"$'\r' "$readme" || fail "the ZIP's README.txt lacks the indented block line: $line"
		done
done

mapfile -t tars < <(of_kind .tar.gz)
for tar in "${tars[@]}"; do
	name=$(basename "$tar" .tar.gz)
	arch=${name##*-}
	expect_list "$tar" "$(printf '%s\n' "$name/bin/verbScribe" "$name/share/doc/verbScribe/CHANGELOG.md" \
		"$name/share/doc/verbScribe/LICENSE" "$name/share/doc/verbScribe/README.md" "$name/share/man/man1/verbScribe.1")" \
		"$(tar -tzf "$tar" | grep -v '/$' | listing)"
	# No entries for folders, so that unpacking into a prefix leaves its
	# folders as they were: as the README unpacks it, into one whose share
	# only its owner may read and whose bin is old.
	! tar -tzf "$tar" | grep -q '/$' || fail "$tar holds folders: $(tar -tzf "$tar" | grep '/$')"
	entries_are "$tar" "$(printf -- '-rwxr-xr-x %s\n' "$name/bin/verbScribe"; printf -- '-rw-r--r-- %s\n' \
		"$name/share/doc/verbScribe/CHANGELOG.md" "$name/share/doc/verbScribe/LICENSE" \
		"$name/share/doc/verbScribe/README.md" "$name/share/man/man1/verbScribe.1")"
	# Its folders keep the permissions that they had, whatever the umask
	# under which they were made and the archive unpacked.
	prefix=$work/prefix-$arch
	mkdir -p "$prefix/bin" "$prefix/share"
	chmod 0700 "$prefix/share"
	touch -d @86400 "$prefix/bin"
	modes=$(stat -c %a "$prefix/share" "$prefix/bin")
	before=$(date +%s)
	tar -xzf "$tar" -C "$prefix" --strip-components=1
	# A folder's time moves on as files are made in it, but never back to
	# the archive's.
	[ "$(stat -c %a "$prefix/share" "$prefix/bin")" = "$modes" ] ||
		fail "unpacking $tar into a prefix changed the modes of the prefix's share and bin," \
			"${modes//$'\n'/ }, to $(stat -c %a "$prefix/share" "$prefix/bin" | tr '\n' ' ')"
	for folder in share bin; do
		[ "$(stat -c %Y "$prefix/$folder")" -ge "$before" ] ||
			fail "unpacking $tar into a prefix moved the time of the prefix's $folder back: $(stat -c %y "$prefix/$folder")"
	done
	[ -x "$prefix/bin/verbScribe" ] || fail "unpacking $tar into a prefix gave no bin/verbScribe"
	tar -xzf "$tar" -C "$work"
	links_hold "$work/$name/share/doc/verbScribe/README.md" .tar.gz
	# The manual page made of its template: this version, and no mark of
	# the template left.
	manual=$work/$name/share/man/man1/verbScribe.1
	grep -qx "\.Os verbScribe $version" "$manual" || fail "the $arch tar.gz's manual page names no verbScribe $version"
	! grep -n '@[A-Z_]*@' "$manual" || fail "the $arch tar.gz's manual page keeps its template's marks"
	program=$work/$name/bin/verbScribe
	[ "$(processor_of "$program")" = "$arch" ] || fail "the $arch tar.gz's program is for $(processor_of "$program")"
	# A static PIE: no program interpreter, no library needed, position independent.
	readelf -lW "$program" | grep INTERP >/dev/null && fail "the $arch tar.gz's program needs a dynamic loader"
	readelf -d "$program" | grep NEEDED >/dev/null && fail "the $arch tar.gz's program needs a library"
	readelf -d "$program" | grep 'Flags:.*PIE' >/dev/null || fail "the $arch tar.gz's program is not position independent"
	stripped "$program" "$arch tar.gz's"
	runs_sample "$program"
done

# Debian's machine-readable copyright: its format named first, and each
# Files paragraph with its copyright and a licence whose text a paragraph
# holds, LICENSE's text.
copyright_holds() { # FILE WHOSE
	local why
	why=$(perl -e '
		my ($file, $licence) = @ARGV;
		local $/;
		open my $f, "<", $file or die "$file: $!";
		my @p = split /\n\n+/, <$f>;
		open my $l, "<", $licence or die "$licence: $!";
		(my $want = <$l>) =~ s/\A.*?^Copyright[^\n]*\n//ms;
		my $format = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/";
		print "its first paragraph names no Format: $format\n" unless $p[0] =~ /^Format: \Q$format\E$/m;
		my (%text, @used);
		for (@p[1 .. $#p]) {
			my $files = /^Files:/m;
			my ($name, $body) = /^License: *([^\n]*)((?:\n [^\n]*)*)/m or do {
				print "a Files paragraph names no License\n" if $files;
				next;
			};
			if ($files) {
				push @used, $name;
				print "the Files paragraph of $name has no Copyright\n" unless /^Copyright:/m;
			}
			$text{$name} = $body if $body ne "";
		}
		print "no Files paragraph\n" unless @used;
		my $words = sub { my $t = shift; $t =~ s/^ \.$//mg; $t =~ s/^ //mg; $t =~ s/\s+/ /g; $t =~ s/^ | $//g; $t };
		for (@used) {
			if (!exists $text{$_}) { print "no paragraph holds the text of the licence $_\n" }
			elsif ($words->($text{$_}) ne $words->($want)) { print "the text of $_ is not that of LICENSE\n" }
		}' "$1" "$root/LICENSE")
	[ -z "$why" ] || fail "the $2 copyright: $why"
}

mapfile -t debs < <(of_kind .deb)
for package in "${debs[@]}"; do
	arch=${package##*_}
	arch=${arch%.deb}
	[ "$(dpkg-deb -f "$package" Package Version Architecture)" = $'Package: verbscribe\nVersion: '"$version"$'\nArchitecture: '"$arch" ] ||
		fail "the $arch .deb's control fields"
	# The C library alone, of the package's own architecture, unqualified,
	# and the oldest that has every version of it that the program asks
	# for, as objdump reads them.
	dpkg-deb -x "$package" "$work/deb-$arch"
	newest=$(objdump -p "$work/deb-$arch/usr/bin/verbScribe" | awk '/^Version References:/ { inside = 1 } inside && $NF ~ /^GLIBC_[0-9.]+$/ { sub(/^GLIBC_/, "", $NF); print $NF }' | sort -V | tail -n1)
	[ -n "$newest" ] || fail "the $arch program asks for no version of the C library"
	[ "$(dpkg-deb -f "$package" Depends)" = "libc6 (>= $newest)" ] ||
		fail "the $arch .deb depends on $(dpkg-deb -f "$package" Depends), where its program's newest C library symbol is GLIBC_$newest"
	expect_list "$package" "$(printf '%s\n' ./usr/bin/verbScribe ./usr/share/doc/verbscribe/README.md.gz \
		./usr/share/doc/verbscribe/changelog.gz ./usr/share/doc/verbscribe/copyright \
		./usr/share/man/man1/verbScribe.1.gz | listing)" \
		"$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $6}' | listing)"
	# Installed-Size in KiB, as dpkg-gencontrol counts the folder that a
	# package is made of: each file's size rounded up, and one for each
	# folder, DEBIAN's among them.
	kib=$(dpkg-deb -c "$package" | awk '{ n += $1 ~ /^d/ ? 1 : int(($3 + 1023) / 1024) } END { print n + 1 }')
	[ "$(dpkg-deb -f "$package" Installed-Size)" = "$kib" ] ||
		fail "the $arch .deb's Installed-Size is $(dpkg-deb -f "$package" Installed-Size), where its files take $kib KiB"
	stripped "$work/deb-$arch/usr/bin/verbScribe" "$arch .deb's"
	copyright_holds "$work/deb-$arch/usr/share/doc/verbscribe/copyright" "$arch .deb's"
	[ "$(debian_arch "$(processor_of "$work/deb-$arch/usr/bin/verbScribe")")" = "$arch" ] ||
		fail "the $arch .deb's program is for $(processor_of "$work/deb-$arch/usr/bin/verbScribe")"
	runs_sample "$work/deb-$arch/usr/bin/verbScribe"
	doc=$work/deb-$arch/usr/share/doc/verbscribe
	# Debian's changelogs are plain text.
	markdown=$(zcat "$doc/changelog.gz" | grep -n -e '`' -e '](' || [ $? = 1 ])
	[ -z "$markdown" ] || fail "the $arch .deb's changelog has Markdown in it:"$'\n'"$markdown"
	zcat "$doc/README.md.gz" >"$doc/README.md"
	links_hold "$doc/README.md" .deb
	# The manual page made of its template, the tar.gz's own.
	zcat "$work/deb-$arch/usr/share/man/man1/verbScribe.1.gz" | cmp - "$manual" ||
		fail "the $arch .deb's manual page is not the tar.gz's"
done

# The source tarball: the files that its checksums list, the record of
# the commit that BUILDINFO names, and nothing else.
(cd "$s" && sha256sum --quiet --strict -c packaging/files.sha256) || fail "the source tarball's checksums"
# A tree that was not the commit's lists what differed, as BUILDINFO does.
expect_list "$src" "$( (sed 's/^[0-9a-f]*  //' "$s/packaging/files.sha256"; echo packaging/commit; echo packaging/files.sha256
	[ ! -f "$s/packaging/changed" ] || echo packaging/changed) | sed "s|^|verbScribe-$version/|" | listing)" \
	"$(tar -tzf "$src" | grep -v '/$' | listing)"
grep -qx "Commit: $(cut -d' ' -f1 "$s/packaging/commit")" "$out/BUILDINFO" || fail "BUILDINFO does not name the tarball's commit"
grep -qx "Source-Date-Epoch: $(cut -d' ' -f2 "$s/packaging/commit")" "$out/BUILDINFO" ||
	fail "BUILDINFO does not give the commit's time"
# Its entries, each folder and file readable by all, and each executable
# where the tree's own is.
entries_are "$src" "$(tar -tzf "$src" | while IFS= read -r entry; do
	path=${entry#"verbScribe-$version/"}
	if [[ $entry == */ ]]; then
		echo "drwxr-xr-x $entry"
	elif [ -x "$root/$path" ]; then
		echo "-rwxr-xr-x $entry"
	else
		echo "-rw-r--r-- $entry"
	fi
done)"
# It holds every file of the commit, where this tree has its history.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
	expect_list "$src" "$(git -C "$root" ls-files | listing)" "$(sed 's/^[0-9a-f]*  //' "$s/packaging/files.sha256" | listing)"
fi
# The README's first command, in the unpacked tree, as a user of the source
# tarball runs it: it configures the tree with every test, which the
# second command then builds and runs, and writes the sample.
IFS= read -r -d '' first < <("$here/docs/readme-blocks.bash" "$root/README.md" 'sh ci') ||
	fail "README.md has no sh ci block"
(cd "$s" && sh -eu -c "$first") >"$work/first.log" 2>&1 ||
	fail "in the unpacked source tarball, the README's first command fails:"$'\n'"$first"$'\n'"$(tail -n 20 "$work/first.log")"
grep -q '^Windows Registry Editor Version 5.00' "$work/first.log" ||
	fail "in the unpacked source tarball, the README's first command writes no script"
# Every link of every Markdown file of the source tarball resolves there,
# from the file's own folder.
while IFS= read -r -d '' md; do
	perl -0777 -ne 'while (/\]\(([^)#]+)(?:#[^)]*)?\)/g) { print "$1\n" unless $1 =~ m{://} }' "$md" |
		while IFS= read -r target; do
			[ -e "$(dirname "$md")/$target" ] || fail "${md#"$s/"} links to $target, which the source tarball does not hold"
		done
done < <(find "$s" -path "$s/build" -prune -o -name '*.md' -print0)
