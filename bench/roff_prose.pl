#!/usr/bin/perl
# roff_prose.pl: the prose of manual pages (roff source on standard input) as one paragraph a
# line.  Requests (lines starting with "." or "'") and comments go, escapes are turned into the
# characters they stand for or dropped, and the filled lines between two requests are joined
# into one paragraph (without a space between two non-ASCII characters, as in Japanese).
# A request line holding "end of page" ends a page: its paragraphs are printed, then an empty
# line; so is the last page.  Kept: paragraphs with a non-ASCII character (--non-ascii, the
# default) or with a letter of any script (--letters).
#
#   perl -CSD bench/roff_prose.pl [--non-ascii | --letters] < PAGES
use strict;
use warnings;

my $keep = @ARGV && $ARGV[0] eq '--letters' ? qr/[[:alpha:]]/ : qr/[^\x00-\x7F]/;
my ($para, $page) = ('', '');

sub flush {
    $para =~ s/^ +| +$//g;
    $page .= "$para\n" if $para =~ $keep;
    $para = '';
}

while (<STDIN>) {
    if (/^[.\x27]/) {    # requests and macros end a paragraph
        flush();
        if (/end of page/ && $page ne '') { print "$page\n"; $page = ''; }
        next;
    }
    chomp;
    s/\\".*$//;                               # comments
    s/\\f(?:\[[^\]]*\]|\(..|.)//g;            # font changes
    s/\\s[-+]?\d+//g;                         # size changes
    s/\\\*(?:\[[^\]]*\]|\(..|.)//g;           # strings
    s/\\\((?:em|en)/\x{2014}/g; s/\\\(aq/\x27/g; s/\\\((?:lq|rq)/"/g; s/\\\(bu/\x{30FB}/g;
    s/\\\(..//g;                              # other special characters
    s/\\\[[^\]]*\]//g;
    s/\\-/-/g; s/\\e/\\/g; s/\\ / /g; s/\\[&%|^c0~]//g; s/\\(.)/$1/g;
    s/[ \t]+/ /g; s/^ //; s/ $//;
    if ($_ eq '') { flush(); next; }
    if ($para eq '') { $para = $_; }
    elsif ($para =~ /[^\x00-\x7F]$/ && /^[^\x00-\x7F]/) { $para .= $_; }
    else { $para .= " $_"; }
}
flush();
print "$page\n" if $page ne '';
